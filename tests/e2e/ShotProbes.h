#pragma once
// Reading the binary's shots back: pixels at chosen points of a PNG, of a
// screen drawn in-process, and how many of them differ.
#include <filesystem>
#include <vector>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "../common/PixelProbes.h"
#include "backends/sdl/SdlBackend.h"

namespace e2e {

// Probes on a 12 x 20 grid over a frame.
inline std::vector<gamepoints::Point> probeGrid(float w, float h) {
    std::vector<gamepoints::Point> out;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 12; ++i)
            out.push_back({static_cast<int>((i + 0.5f) * w / 12), static_cast<int>((j + 0.5f) * h / 20)});
    return out;
}

// The running pixel harness's last frame at the points.
inline std::vector<engine::Color4B> readProbes(const std::vector<gamepoints::Point>& at) {
    std::vector<engine::Color4B> out;
    if (!probes::renderer()) return out;
    for (const auto& p : at) out.push_back(probes::atWindow(p.x, p.y));
    return out;
}

// The pixels of a shot the binary wrote, drawn in a frame of its size.
inline std::vector<engine::Color4B> probeShot(const std::filesystem::path& png, engine::Size frame,
                                              const std::vector<gamepoints::Point>& at) {
    engine::testing::Harness h({.frame = frame, .pixels = true});
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* picture = engine::Sprite::create(png.string());
    if (!picture) return {};
    picture->setAnchorPoint({0, 0});
    scene->addChild(picture);
    h.runScene(scene);
    return readProbes(at);
}

// How many probes differ by more than a small tolerance in any channel; a
// huge count when the two cannot be compared.
inline int differing(const std::vector<engine::Color4B>& a, const std::vector<engine::Color4B>& b) {
    if (a.size() != b.size() || a.empty()) return 1 << 20;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto d = [](int x, int y) { return x > y ? x - y : y - x; };
        if (d(a[i].r, b[i].r) > 12 || d(a[i].g, b[i].g) > 12 || d(a[i].b, b[i].b) > 12) ++n;
    }
    return n;
}

}  // namespace e2e
