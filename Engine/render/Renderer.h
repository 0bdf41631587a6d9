#pragma once
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"

namespace engine {

class Texture;

// One textured (or plain coloured) quad: the rectangle (0, 0, size) of a
// node's space mapped by `transform` to the world, in points.
struct QuadCommand {
    const Texture* texture = nullptr;  // nullptr: a plain coloured rectangle
    Rect textureRect;                  // in texture pixels
    Size size;                         // in points
    AffineTransform transform;         // node space -> world (points)
    Color4B color;                     // modulation, alpha = the node's opacity
};

// A text run, laid out by the backend from the font file.
struct TextCommand {
    std::string fontFile;  // resolved path of the TTF file
    int fontSize = 0;      // in points
    std::string text;      // UTF-8
    Size size;             // measured size in points
    AffineTransform transform;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void drawQuad(const QuadCommand& quad) = 0;
    virtual void drawText(const TextCommand& text) = 0;
    virtual void endFrame() = 0;
    // The frame changed size (pixels); the next frame is drawn at it.
    virtual void setFrameSize(Size) {}
    // The next frame differs from the last one drawn only inside `world`
    // (points). A renderer that keeps its pixels may redraw just that.
    virtual void setDamage(const Rect&) {}
};

// Measures text from the font file. The SDL_ttf backend is the real one; it
// works without a window.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // false when the font cannot be opened.
    virtual bool measure(const std::string& fontFile, int fontSize, const std::string& text,
                         Size& out) = 0;
};

}  // namespace engine
