// The trivial SDL window the game's idle CPU is compared with: the window and renderer
// the game would choose on this display (engine/sdl/window_renderer.h), cleared and
// presented 60 times a second, paced as the game's window loop paces its frames.
// Usage: bench_trivial_window [--size WxH] [--seconds S]   (runs until closed without --seconds)

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_window.h"
#include "desktop/renderer_answer.h"
#include "engine/sdl/window_renderer.h"

int main(int argc, char** argv) {
    engine::Size size{1024, 768};
    double seconds = -1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc && bench::parseSize(argv[i + 1], size)) {
            ++i;
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_trivial_window [--size WxH] [--seconds S]\n");
            return 2;
        }
    }
    const bool software = windowDrawsInSoftware();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const engine::sdl::GameWindow made = engine::sdl::openGameWindow(
        "trivial", static_cast<int>(size.width), static_cast<int>(size.height), 0, software);
    if (!made.renderer) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double start = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    double next = start;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
        }
        SDL_SetRenderDrawColor(made.renderer, 0, 0, 0, 255);
        SDL_RenderClear(made.renderer);
        SDL_RenderPresent(made.renderer);
        next += 1.0 / 60.0;
        const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
        if (seconds >= 0.0 && now - start >= seconds) running = false;
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000.0));
    }
    SDL_DestroyRenderer(made.renderer);
    SDL_DestroyWindow(made.window);
    SDL_Quit();
    return 0;
}
