#pragma once
// The SDL renderer backend, without SDL types, so tests, tools and the
// Harness can use it.
//
// The Harness's pixels mode uses exactly these two functions:
//   Director::getInstance()->setRenderer(engine::sdl::createSdlOffscreenRenderer(frame));
//   engine::sdl::capturePng(*Director::getInstance()->getRenderer(), path);
//
// World coordinates are points with the origin at the bottom left; the
// surface is the frame in pixels (points = pixels), so pixel row 0 is the top
// of the world.
#include <cstddef>
#include <memory>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"
#include "render/Renderer.h"

namespace engine::sdl {

// Draws through an SDL_Renderer: every quad with its full affine transform
// (SDL_RenderGeometry), colour and alpha modulated. Labels are rasterized
// once per (font, size, text) into a bounded LRU cache.
class SdlRenderer : public Renderer {
public:
    // The software renderer into a memory surface of `frame` pixels. Needs no
    // window and no video driver. nullptr (logged) when SDL refuses.
    static std::unique_ptr<SdlRenderer> createOffscreen(Size frame);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Color4B& clear) override;
    void drawQuad(const QuadCommand& quad) override;
    void drawText(const TextCommand& text) override;
    void endFrame() override;
    void setDamage(const Rect& world) override;

    // Output size in pixels.
    int pixelsWide() const;
    int pixelsHigh() const;
    // Pixel of the last frame; (x, y) in pixels, origin at the top left as in
    // a screenshot. Transparent black outside the frame.
    Color4B readPixel(int x, int y);
    // Writes the last frame as a PNG; false (logged) on failure.
    bool capturePng(const std::string& path);

    // Text cache figures.
    std::size_t textRasterizations() const;  // since creation
    std::size_t cachedTexts() const;
    std::size_t textCacheCapacity() const;
    void setTextCacheCapacity(std::size_t entries);
    // Picture loads (one per file).
    std::size_t textureLoads() const;
    // SDL_RenderGeometry calls since creation (quads are batched per texture).
    std::size_t geometryCalls() const;
    // Opaque upright plain quads drawn as unblended fills (software renderer).
    std::size_t plainFills() const;
    // Pictures stretched to a new on-screen size (each kept for later frames).
    std::size_t pictureScalings() const;
    // Frames that redrew only their damaged rectangle.
    std::size_t partialFrames() const;

    // Internal: the backend's state, defined in SdlRenderer.cpp.
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The Harness's pixels mode.
std::unique_ptr<Renderer> createSdlOffscreenRenderer(Size frame);
// false when `renderer` is not an SdlRenderer or the write failed.
bool capturePng(Renderer& renderer, const std::string& path);

}  // namespace engine::sdl
