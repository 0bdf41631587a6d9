#include "backends/sdl/TtfFontMetrics.h"

#include <SDL_ttf.h>

#include "base/Log.h"

namespace engine {

TtfFontMetrics::TtfFontMetrics() {
    // TTF_Init counts its callers, so this pairs with TTF_Quit below even when
    // a renderer also uses SDL_ttf.
    ready_ = TTF_Init() == 0;
    if (!ready_) Log::write(std::string("TtfFontMetrics: TTF_Init failed: ") + TTF_GetError());
}

TtfFontMetrics::~TtfFontMetrics() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts_.clear();
    if (ready_) TTF_Quit();
}

void* TtfFontMetrics::open(const std::string& fontFile, int fontSize) {
    auto key = std::make_pair(fontFile, fontSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), fontSize);
    fonts_.emplace(key, font);  // a failure is remembered too
    return font;
}

bool TtfFontMetrics::measure(const std::string& fontFile, int fontSize, const std::string& text, Size& out) {
    if (!ready_ || fontSize <= 0) return false;
    auto* font = static_cast<TTF_Font*>(open(fontFile, fontSize));
    if (!font) return false;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace engine
