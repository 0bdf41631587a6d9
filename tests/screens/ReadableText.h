#pragma once
// Is every text on a screen readable? The texts are taken from the scene as
// it draws (font size, place, colour: exact), the colour behind each from
// the frame's pixels. A text's height is its font's em as drawn, the
// measure CSS font sizes use.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Engine.h"

namespace screens_test {

// What a frame must reach: text height in pixels and contrast against the
// flat colour behind.
struct ReadingGoal {
    float minHeight = 0;
    double minContrast = 4.5;
};

// The goal for a frame: 2.2 mm at the density of the device the frame
// stands for (as wide as a 5.5 in 16:9 phone, or for 4:3 frames a 7.9 in
// tablet; a 540 px frame is then 200 px per inch), and never
// below 12 CSS px of the page at a device pixel ratio of 3 on frames that
// wide (the page at 360x740 is a 1080 px frame).
ReadingGoal readingGoalFor(float width, float height);

struct DrawnText {
    std::string text;
    float height = 0;        // em as drawn, pixels
    engine::Rect box;        // world box, points, origin bottom left
    engine::Color4B color;   // as drawn (alpha = the label's opacity)
    bool upright = true;     // runs left to right, not turned
    bool covered = false;    // a later drawn quad (an alert's shade) lies over it
    engine::Color4B behind;  // the commonest colour of the frame under the box
    double contrast = 0;     // text colour against `behind`
};

// WCAG's contrast ratio of two colours (1 .. 21).
double contrastRatio(engine::Color3B a, engine::Color3B b);

// The texts the running scene draws, with what lies behind each read from
// the frame by `pixel(x, y)` (origin top left) on a frame `frameHeight`
// pixels high.
std::vector<DrawnText> drawnTexts(engine::Scene* scene, float frameHeight,
                                  const std::function<engine::Color4B(int, int)>& pixel);

// A colour a screen keeps because the game's design names it, though it
// stays below the contrast goal: a text in `ink` on `behind` (within a few
// levels), digits only where `digits` is set.
struct NamedTint {
    engine::Color3B ink;
    engine::Color3B behind;
    bool digits;
    const char* what;
};
const std::vector<NamedTint>& namedTints();
// The named tint a text is drawn in, or null.
const NamedTint* namedTintOf(const DrawnText& t);

// Checks every text the running scene shows on the frame the renderer
// drew last (pixels mode): its height and contrast against the frame's
// goal, and that it reads upright. A line per text goes to `report`.
void expectReadable(const std::string& shot, std::ostream* report = nullptr);

}  // namespace screens_test
