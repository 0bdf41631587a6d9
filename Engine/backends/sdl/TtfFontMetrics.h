#pragma once
// Text metrics from TTF files through SDL_ttf. Needs no window or video
// subsystem (only TTF_Init), so headless tests measure real text.
#include <map>
#include <string>
#include <utility>

#include "render/Renderer.h"

namespace engine {

class TtfFontMetrics : public FontMetrics {
public:
    TtfFontMetrics();
    ~TtfFontMetrics() override;
    TtfFontMetrics(const TtfFontMetrics&) = delete;
    TtfFontMetrics& operator=(const TtfFontMetrics&) = delete;

    bool measure(const std::string& fontFile, int fontSize, const std::string& text, Size& out) override;
    bool isReady() const { return ready_; }

private:
    void* open(const std::string& fontFile, int fontSize);  // TTF_Font*, cached; null when it fails
    std::map<std::pair<std::string, int>, void*> fonts_;
    bool ready_ = false;
};

}  // namespace engine
