#include "Services/ShippedAssets.h"

#include <vector>

#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Label.h"

using namespace engine;

void ShippedAssets::installPictureLimit() {
    Texture::setMaxPictureSize(kPictureSizeFactor * kLargestPictureWidth,
                               kPictureSizeFactor * kLargestPictureHeight);
}

bool ShippedAssets::installFonts(std::string& problem) {
    std::vector<std::string> broken, why;
    std::string usable;
    for (const char* font : kFonts) {
        Label::setFontReplacement(font, "");
        std::string wrong = Label::checkFont(font);
        if (wrong.empty()) {
            if (usable.empty()) usable = font;
        } else {
            broken.push_back(font);
            why.push_back(std::move(wrong));
        }
    }
    if (usable.empty()) {
        problem = "no font of the game can be used: ";
        for (std::size_t i = 0; i < why.size(); ++i) problem += (i ? "; " : "") + why[i];
        return false;
    }
    for (std::size_t i = 0; i < broken.size(); ++i) {
        Label::setFontReplacement(broken[i], usable);
        Log::writef("Font %s: %s; its texts are drawn with %s", broken[i].c_str(), why[i].c_str(),
                    usable.c_str());
    }
    return true;
}
