/*
 * Float value types for 2D work: points and vectors, sizes, rectangles and affine maps. A Rect is
 * built from a Vec2 origin and a Size, and an AffineTransform carries points, vectors or
 * rectangles from one space to another. The inline arithmetic takes its operands as given, so a
 * zero divisor or a negative size passes straight into the result.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison: values that differ only by rounding are unequal, and a NaN component makes
    // a vector unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    Vec2 getNormalized() const;
    // Unit vector at that angle from the x axis towards y: 0 gives (1, 0), pi/2 gives about (0,
    // 1).
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;
    float getMinX() const { return origin.x; }
    // With a negative width this lies left of the origin, and containsPoint is then false for
    // every point.
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside.
    bool containsPoint(Vec2 p) const {
        // Neighbours share their border: (10, 5) is inside both Rect(0, 0, 10, 10) and Rect(10, 0,
        // 10, 10).
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const;
    Rect unionWithRect(const Rect& r) const;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as an offset has no position: under translation(5, 0), (1, 0) stays
    // (1, 0) here but apply gives (6, 0).
    Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect applyToRect(const Rect& r) const;  // axis-aligned bounds of the mapped rectangle
    // this applied first, then `then`.
    AffineTransform concat(const AffineTransform& then) const;
    AffineTransform inverted() const;
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
