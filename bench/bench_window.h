#pragma once
// A real window for the benchmarks that present what they draw: the renderer the
// game's window would choose on this display (engine/sdl/window_renderer.h), the
// director's frame drawn and shown as the game's window does (only what changed),
// waiting events taken and dropped.

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/sdl/frame_renderer.h"
#include "desktop/renderer_answer.h"
#include "engine/sdl/window_renderer.h"

namespace bench {

class BenchWindow {
public:
    bool open(engine::Size pixels) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        const bool software = windowDrawsInSoftware();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const engine::sdl::GameWindow made = engine::sdl::openGameWindow(
            "bench", static_cast<int>(pixels.width), static_cast<int>(pixels.height), 0, software);
        window_ = made.window;
        renderer_ = made.renderer;
        if (!renderer_) return false;
        name_ = made.name + (made.vsync ? ", vsync" : "");
        frame_ = std::make_unique<engine::sdl::FrameRenderer>(renderer_);
        // As the game's window draws: only what changed, turned and scaled pictures our own way.
        frame_->drawOnlyChanges(true);
        frame_->drawTurnedAndScaledOwnWay(true);
        return true;
    }
    ~BenchWindow() {
        frame_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    const std::string& rendererName() const { return name_; }
    engine::sdl::FrameRenderer& frame() { return *frame_; }
    void present() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (!engine::sdl::showDrawn(window_, renderer_, frame_->drawFrame(engine::director()), SDL_Point{0, 0}))
            frame_->redrawAll();
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string name_;
    std::unique_ptr<engine::sdl::FrameRenderer> frame_;
};

// "WxH" -> pixels; false when it is not two positive numbers.
inline bool parseSize(const std::string& text, engine::Size& out) {
    int w = 0;
    int h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace bench
