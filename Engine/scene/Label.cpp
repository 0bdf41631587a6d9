#include "scene/Label.h"

#include <cmath>
#include <map>

#include "base/Context.h"
#include "base/Log.h"
#include "services/Files.h"

namespace engine {

namespace {
std::map<std::string, std::string>& systemFonts() { return Context::require("Label").systemFonts(); }
}  // namespace

Label::Label() = default;

void Label::setSystemFontFile(const std::string& name, const std::string& file) { systemFonts()[name] = file; }

std::string Label::systemFontFile(const std::string& name) {
    auto it = systemFonts().find(name);
    if (it != systemFonts().end()) return it->second;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) return name;
    return "fonts/" + name + ".ttf";
}

void Label::resetSystemFontFiles() {
    if (Context* context = Context::current()) context->resetSystemFonts();
}

void Label::setFontReplacement(const std::string& fontFile, const std::string& replacement) {
    auto& replacements = Context::require("Label").fontReplacements();
    if (replacement.empty() || replacement == fontFile)
        replacements.erase(fontFile);
    else
        replacements[fontFile] = replacement;
}

std::string Label::checkFont(const std::string& fontFile) {
    const std::string path = Files::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) return fontFile + " was not found";
    FontMetrics* metrics = getFontMetrics();
    Size size;
    // Digits and letters of the game's texts: a font that opens but holds
    // no glyphs for them is of no use either.
    if (metrics && !metrics->measure(path, 40, "Level Select 0123456789", size))
        return path + " cannot be opened as a font";
    return "";
}

void Label::setFontMetrics(FontMetrics* m) {
    if (!m && !Context::current()) return;  // went with the context
    Context::require("Label").setFontMetrics(m);
}
FontMetrics* Label::getFontMetrics() {
    Context* context = Context::current();
    return context ? context->fontMetrics() : nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
    return createWithTTF(text, systemFontFile(font), size);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    return createWith<Label>(&Label::initWithFont, text, fontFile, size);
}

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float size) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = std::max(0, static_cast<int>(std::lround(size)));
    resolveFont();
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateContent();
}

void Label::setFontSize(float size) {
    int s = std::max(0, static_cast<int>(std::lround(size)));
    if (s == fontSize_) return;
    fontSize_ = s;
    updateContent();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    resolveFont();
    updateContent();
}

namespace {
// Once per font file and context: a broken font is met by every label.
void reportFont(const std::string& fontFile, const std::string& problem) {
    if (Context::require("Label").fontsReported().insert(fontFile).second)
        Log::write("Label: " + problem + ": " + fontFile);
}
}  // namespace

void Label::resolveFont() {
    const auto& replacements = Context::require("Label").fontReplacements();
    auto replaced = replacements.find(fontFile_);
    const std::string& file = replaced == replacements.end() ? fontFile_ : replaced->second;
    resolvedFont_ = Files::getInstance()->fullPathForFilename(file);
    if (resolvedFont_.empty()) reportFont(file, "font not found");
}

void Label::updateContent() {
    Size size;
    if (!resolvedFont_.empty() && !text_.empty() && fontSize_ > 0) {
        FontMetrics* metrics = getFontMetrics();
        if (!metrics) {
            // No measuring backend: layout runs with empty labels.
        } else if (!metrics->measure(resolvedFont_, fontSize_, text_, size)) {
            reportFont(resolvedFont_, "cannot open font");
            resolvedFont_.clear();
            size = Size();
        }
    }
    setContentSize(size);
    command_.fontFile = resolvedFont_;
    command_.fontSize = fontSize_;
    command_.text = text_;
    command_.size = size;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (resolvedFont_.empty() || text_.empty() || contentSize_.width <= 0) return;
    command_.transform = nodeToWorld;
    command_.color = Color4B(color_, opacity_);
    renderer.drawText(command_);
}

}  // namespace engine
