/*
 * Fits the picture into an output and turns output points into picture points by subtracting its
 * top left corner, refusing outside points at a start and clamping them on a move.
 */
#include "host/picture_area.h"

#include <algorithm>

PictureArea PictureArea::of(int width, int height, bool fullScreen) {
    if (!fullScreen) return {0, 0, width, height};
    // An output of 1920 x 1080 gives fitW = min(1920, 1440) = 1440 and fitH = 1080, so x is 240
    // and y is 0.
    const int fitW = std::min(width, height * 4 / 3);
    const int fitH = fitW * 3 / 4;
    return {(width - fitW) / 2, (height - fitH) / 2, fitW, fitH};
}

std::optional<engine::Vec2> PictureArea::startAt(engine::Vec2 point) const {
    const float px = point.x - static_cast<float>(x);
    const float py = point.y - static_cast<float>(y);
    if (px < 0.0f || py < 0.0f || px >= static_cast<float>(width) || py >= static_cast<float>(height)) return std::nullopt;
    return engine::Vec2{px, py};
}

engine::Vec2 PictureArea::follow(engine::Vec2 point) const {
    const float right = static_cast<float>(std::max(width - 1, 0));
    const float bottom = static_cast<float>(std::max(height - 1, 0));
    return {std::clamp(point.x - static_cast<float>(x), 0.0f, right),
            std::clamp(point.y - static_cast<float>(y), 0.0f, bottom)};
}
