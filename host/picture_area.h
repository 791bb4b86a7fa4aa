#pragma once
// Where the game's picture lies in a window's output, and where a point of the output
// falls on it. In a window the picture is the whole output; in full screen it is the
// largest centred 4:3 part, between bars. A touch that starts on a bar is nobody's (a
// child resting a hand on the screen's edge taps nothing); a finger that started on
// the picture and slides onto a bar stays on the picture's edge, so a drag goes on and
// its lift still ends it.

#include <optional>

#include "engine/math.h"

struct PictureArea {
    int x = 0;  // top left in the output, in pixels
    int y = 0;
    int width = 0;
    int height = 0;

    // The picture in an output of width x height pixels.
    static PictureArea of(int width, int height, bool fullScreen);

    // A touch starting at point (output pixels): its point in the picture's pixels, or
    // nothing when it lies on a bar.
    std::optional<engine::Vec2> startAt(engine::Vec2 point) const;
    // A touch already on the picture moving or ending at point: in the picture's pixels,
    // kept on its edge.
    engine::Vec2 follow(engine::Vec2 point) const;
};
