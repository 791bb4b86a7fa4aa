#pragma once
// The scene's one voice for praises and "Try again": a new line stops the one before,
// so two voices never talk over each other.

#include "app/button_feedback.h"
#include "engine/services.h"

class VoiceLine {
public:
    void say(const char* clip) {
        engine::audio().stopEffect(id_);
        id_ = playSoundEffect(clip);
    }
    // The effect id of the last line said (0 before any).
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};
