#pragma once
// Every effect of the play scene is played the same way: no loop, pitch 1, pan 0,
// gain 1, whatever the sound switch says (the switch works through the volumes).

#include <string>

#include "engine/services.h"

inline unsigned playSoundEffect(const std::string& file) {
    return engine::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
