#pragma once
#include <string>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace engine {

class FontMetrics;

// A single-line text. Its content size is the text's size measured from the
// font file. Anchor (0.5, 0.5). A font that is missing or cannot be opened is
// logged once per engine context; the label then has size (0, 0) and draws
// nothing.
class Label : public Node {
public:
    // `font` is a system font name ("Arial"), mapped to a file by
    // setSystemFontFile.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);
    bool initWithFont(const std::string& text, const std::string& fontFile, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Sizes are rounded to whole points.
    void setFontSize(float size);
    int getFontSize() const { return fontSize_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    // Colour of the glyphs (same as setColor).
    void setTextColor(const Color3B& c) { setColor(c); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Kept in the engine context: system font name -> font file (through the search paths).
    // Unknown names map to "fonts/<name>.ttf"; "Arial" is "fonts/Arial.ttf".
    static void setSystemFontFile(const std::string& name, const std::string& file);
    static std::string systemFontFile(const std::string& name);
    static void resetSystemFontFiles();  // back to the default mapping, no replacements
    // Kept in the engine context: labels asking for `fontFile` draw with
    // `replacement` instead (both as labels name them), for a shipped font
    // that cannot be used. An empty replacement removes the entry.
    static void setFontReplacement(const std::string& fontFile, const std::string& replacement);
    // Why a font file cannot be drawn with: "" when it can (or when no
    // metrics are installed to tell), else what is wrong, naming the path.
    static std::string checkFont(const std::string& fontFile);
    // Installed by the backend or the Harness; without one sizes are (0, 0).
    // getFontMetrics() is nullptr with no context: nothing is installed.
    static void setFontMetrics(FontMetrics* metrics);
    static FontMetrics* getFontMetrics();

    Label();

    // Full path of the font file in use; "" when it is missing.
    const std::string& getResolvedFontFile() const { return resolvedFont_; }

private:
    void resolveFont();
    void updateContent();

    std::string text_;
    std::string fontFile_;      // as given
    std::string resolvedFont_;  // full path, "" when missing
    int fontSize_ = 0;
    TextCommand command_;       // kept between frames: drawing copies no strings
};

}  // namespace engine
