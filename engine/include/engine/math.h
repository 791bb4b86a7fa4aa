#pragma once
// Small value types for the 2D canvas: points, sizes, rectangles, affine transforms.
// Canvas convention: origin bottom left, x right, y up.

#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const Size&) const = default;
};

// Axis-aligned rectangle; (x, y) is the lower-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float minX() const { return x; }
    constexpr float maxX() const { return x + width; }
    constexpr float minY() const { return y; }
    constexpr float maxY() const { return y + height; }
    constexpr float midX() const { return x + width * 0.5f; }
    constexpr float midY() const { return y + height * 0.5f; }
    // Edges count as inside. A box without area (a node at scale 0) contains nothing,
    // not even its own corner: hidden things at one spot must never take a tap there.
    constexpr bool contains(Vec2 p) const {
        return width > 0.0f && height > 0.0f && p.x >= minX() && p.x <= maxX() && p.y >= minY() &&
               p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o) applies o first, then this.
    Affine operator*(const Affine& o) const;
    float determinant() const { return a * d - b * c; }
    // False (and *this unchanged in out) when the transform squashes the plane (scale 0).
    bool inverted(Affine& out) const;

    static Affine translation(float x, float y);
    static Affine scaling(float sx, float sy);
    // Degrees, positive turns clockwise on screen (y up).
    static Affine rotation(float degrees);
};

// The axis-aligned box around r after transforming its four corners.
Rect transformRect(const Rect& r, const Affine& t);

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
