/*
 * Composes, inverts and builds 2D affine transforms, and boxes a transformed rectangle. A
 * transform holds a 2x2 part with columns (a, b) and (c, d) plus an offset (tx, ty). In a product
 * the right-hand factor acts on a point first, so swapping factors changes the result.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

bool Affine::inverted(Affine& out) const {
    // Worked in double so tiny but non-zero scales still invert; the result must fit a
    // float, otherwise the transform counts as squashed.
    const double da = a, db = b, dc = c, dd = d, dtx = tx, dty = ty;
    const double det = da * dd - db * dc;
    if (det == 0.0 || !std::isfinite(det)) return false;
    // The last two entries are minus the inverse 2x2 part applied to the offset. Scale 2 with tx
    // 10 gives det 4, a scale of 0.5 and an offset of (0 - 2 * 10) / 4 = -5.
    const double inv[6] = {dd / det,  -db / det, -dc / det, da / det, (dc * dty - dd * dtx) / det,
                           (db * dtx - da * dty) / det};
    for (double v : inv) {
        // The bound lies just under the largest float, about 3.4e38, so the casts below cannot
        // overflow. On failure out is left untouched.
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
    }
    out = Affine{static_cast<float>(inv[0]), static_cast<float>(inv[1]), static_cast<float>(inv[2]),
                 static_cast<float>(inv[3]), static_cast<float>(inv[4]), static_cast<float>(inv[5])};
    return true;
}

Affine Affine::translation(float x, float y) { return Affine{1, 0, 0, 1, x, y}; }

Affine Affine::scaling(float sx, float sy) { return Affine{sx, 0, 0, sy, 0, 0}; }

Affine Affine::rotation(float degrees) {
    // y points up, so a clockwise turn maps (1, 0) to (cos, -sin).
    const double rad = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    return Affine{cs, -sn, sn, cs, 0, 0};
}

// All four corners are needed because after a rotation any of them may hold an extreme.
Rect transformRect(const Rect& r, const Affine& t) {
    const Vec2 corners[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                             t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
