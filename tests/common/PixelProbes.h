#pragma once
// Reading the pixel harness's last frame at chosen points: a colour at a
// point, the mean colour of a small square (a picture's pattern averaged
// out), and how much ink a box holds against its background.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "backends/sdl/SdlBackend.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "scene/Director.h"

namespace probes {

inline engine::sdl::SdlRenderer* renderer() {
    return dynamic_cast<engine::sdl::SdlRenderer*>(engine::Director::getInstance()->getRenderer());
}

// Window pixels: origin at the top left, as in a shot.
inline engine::Color4B atWindow(int x, int y) {
    engine::sdl::SdlRenderer* r = renderer();
    return r ? r->readPixel(x, y) : engine::Color4B(0, 0, 0, 0);
}

// Scene points: origin at the bottom left.
inline engine::Color4B at(float x, float y) {
    engine::sdl::SdlRenderer* r = renderer();
    if (!r) return {0, 0, 0, 0};
    return r->readPixel(static_cast<int>(x), r->pixelsHigh() - 1 - static_cast<int>(y));
}
inline engine::Color4B at(engine::Vec2 p) { return at(p.x, p.y); }

// The largest difference over the three channels.
inline int distance(engine::Color4B a, engine::Color3B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

inline std::string show(engine::Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Mean colour of the (2 half + 1)-pixel square around p, in scene points.
inline engine::Color4B meanAround(engine::Vec2 p, int half) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            engine::Color4B c = at(p.x + static_cast<float>(dx), p.y + static_cast<float>(dy));
            r += c.r, g += c.g, b += c.b, ++n;
        }
    auto avg = [n](long v) { return static_cast<uint8_t>((v + n / 2) / n); };
    return {avg(r), avg(g), avg(b), 255};
}

// Pixels of the box (scene points, every `step`-th row and column) farther
// than `tolerance` from `background`: the ink of a label drawn there.
inline int inkIn(const engine::Rect& box, engine::Color3B background, int tolerance = 60, int step = 2) {
    int ink = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += static_cast<float>(step))
        for (float x = box.getMinX(); x < box.getMaxX(); x += static_cast<float>(step))
            if (distance(at(x, y), background) > tolerance) ++ink;
    return ink;
}

}  // namespace probes
