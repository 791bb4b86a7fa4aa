#pragma once
// Touches and keys as the game sees them: points already on the design canvas.

#include "engine/math.h"

namespace engine {

struct Touch {
    int id = 0;
    Vec2 location;  // design-canvas point, origin bottom left, y up
};

enum class KeyCode : int {
    KeyCode_None = 0,
    KeyCode_Back = 6,  // Escape and the platform's back button
    KeyCode_Other = 1000,
};

}  // namespace engine
