#pragma once
// What the game ships that it checks at start: its fonts, and the size of
// its largest picture, from which a damaged or foreign picture too large to
// decode in good time is told apart.
#include <string>

class ShippedAssets {
public:
    // The fonts, the main one first. One that cannot be used is drawn with
    // the first of the others that can.
    static constexpr const char* kFonts[] = {"fonts/hamburg-demibold.ttf", "fonts/kalinga_2.ttf",
                                             "fonts/Arial.ttf"};

    // The largest width and height among the pictures in Resources (a test
    // holds them to the files), and how many times that a picture may be.
    static constexpr int kLargestPictureWidth = 998;
    static constexpr int kLargestPictureHeight = 1198;
    static constexpr int kPictureSizeFactor = 4;

    // Sets the engine's picture limit: kPictureSizeFactor times the largest
    // shipped size in each dimension.
    static void installPictureLimit();

    // Checks every font and has each broken one replaced, logging one line
    // for it. false, with `problem` naming the files, when none can be used.
    static bool installFonts(std::string& problem);
};
