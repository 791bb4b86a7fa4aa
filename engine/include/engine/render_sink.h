#pragma once
// What a renderer backend receives when the director draws a frame. Transforms map a
// node's own space to the design canvas; the backend maps the canvas to pixels.

#include <string>

#include "engine/math.h"

namespace engine {

class Label;
class ParticleSystem;

class RenderSink {
public:
    virtual ~RenderSink() = default;
    // A picture of the given size drawn over the rectangle (0, 0, size) of node space.
    // placeholder: the picture is missing; draw a magenta rectangle of that size.
    virtual void drawPicture(const std::string& picture, Size size, const Affine& world,
                             bool flipX, float opacity, bool placeholder) = 0;
    virtual void drawLabel(const Label& label, const Affine& world, float opacity) = 0;
    virtual void drawParticles(const ParticleSystem& system, const Affine& world,
                               float opacity) = 0;
    // Covers the whole window with black at the given opacity 0..1 (fades).
    virtual void drawBlackOverlay(float opacity) = 0;
};

}  // namespace engine
