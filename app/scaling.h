#pragma once
// Design canvas (1024 x 768) to window: each axis has its own ratio, recomputed from
// the director's window size at every use. Landscape divides the width by 1024 and
// the height by 768, portrait the reverse, and a square window both sides by 1024.

#include "engine/director.h"

inline float scaleRatioX() {
    const engine::Size w = engine::director().windowSize();
    return w.width < w.height ? w.width / 768.0f : w.width / 1024.0f;
}

inline float scaleRatioY() {
    const engine::Size w = engine::director().windowSize();
    return w.width > w.height ? w.height / 768.0f : w.height / 1024.0f;
}

#define SCALE_RATIO_X (scaleRatioX())
#define SCALE_RATIO_Y (scaleRatioY())
