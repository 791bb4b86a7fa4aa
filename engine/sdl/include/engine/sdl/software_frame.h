#pragma once
// A frame buffer drawn by SDL's software renderer: a surface in memory, no window and
// no display. Headless shots and benchmarks draw into one.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/sdl/frame_renderer.h"

namespace engine::sdl {

class SoftwareFrame {
public:
    // A surface of pixels (rounded to whole pixels, at least 1 x 1).
    explicit SoftwareFrame(Size pixels);
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // False when the surface or the renderer could not be made (see error()).
    bool ok() const { return renderer_ != nullptr; }
    // Draws the director's current frame into the surface (finished when this returns).
    void draw(const Director& director);
    // ARGB8888 pixels of the last frame; owned here.
    SDL_Surface* surface() const { return surface_; }
    // False when the file could not be written (see error()); nothing is logged, the
    // caller reports it.
    bool savePng(const std::string& path);
    // Why the last step failed; empty when nothing did.
    const std::string& error() const { return error_; }
    const FrameRenderer* frameRenderer() const { return sink_.get(); }
    FrameRenderer* frameRenderer() { return sink_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> sink_;
    std::string error_;
};

}  // namespace engine::sdl
