#pragma once
// Shared helpers of the SDL backend tests.
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sdl/SdlBackend.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "testing/Harness.h"

namespace sdltest {

inline engine::testing::HarnessConfig harnessConfig(float w, float h, bool pixels) {
    return {.frame = {w, h}, .pixels = pixels};
}

// A fresh folder under the test output folder.
inline std::string outputDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUENBO_TEST_OUTPUT_DIR) / "sdl" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A font of the game when the resources have it, else the system's.
inline std::string testFont() {
    for (const char* f : {QUENBO_RESOURCES_DIR "/fonts/hamburg-demibold.ttf", QUENBO_RESOURCES_DIR "/fonts/kalinga_2.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(f)) return f;
    }
    return "";
}

// One horizontal band of a test picture, from the top.
struct Band {
    int rows;
    engine::Color4B color;
};

// Writes a PNG of `width` pixels made of bands, drawn and captured through
// the offscreen renderer itself.
inline bool writeBandedPng(const std::string& path, int width, const std::vector<Band>& bands) {
    int height = 0;
    for (const Band& b : bands) height += b.rows;
    auto r = engine::sdl::SdlRenderer::createOffscreen(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (!r) return false;
    r->beginFrame({0, 0, 0, 255});
    float top = static_cast<float>(height);
    for (const Band& b : bands) {
        engine::QuadCommand q;
        q.size = engine::Size(static_cast<float>(width), static_cast<float>(b.rows));
        top -= static_cast<float>(b.rows);
        q.transform = engine::AffineTransform::translation(0, top);
        q.color = b.color;
        r->drawQuad(q);
    }
    r->endFrame();
    return r->capturePng(path);
}

}  // namespace sdltest
