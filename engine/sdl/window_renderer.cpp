#include "engine/sdl/window_renderer.h"

#include <algorithm>
#include <cctype>

namespace engine::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The OpenGL driver's renderer string, when renderer draws through OpenGL; empty else.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Whether SDL's accelerated renderer would draw on the CPU: a hidden 1 x 1 window and
// its renderer are made to read the OpenGL driver's name, then closed again.
bool acceleratedDrawsOnCpu() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return false;
    SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
    const bool cpu = renderer && isSoftwareRasteriser(glRendererOf(renderer));
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(probe);
    return cpu;
}

}  // namespace

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

GameWindow openGameWindow(const char* title, int w, int h, Uint32 flags) {
    GameWindow made;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = !(asked && *asked) && acceleratedDrawsOnCpu();
    // SDL makes every window ready for OpenGL unless the context is said to be
    // someone else's; the software renderer needs none.
    if (software) {
        SDL_SetHint(SDL_HINT_VIDEO_EXTERNAL_CONTEXT, "1");
        // Else SDL may show the window's surface through an OpenGL texture: the same
        // CPU rasteriser again, for every frame.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    made.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (software) SDL_ResetHint(SDL_HINT_VIDEO_EXTERNAL_CONTEXT);
    if (!made.window) return made;
    SDL_Renderer* renderer = nullptr;
    if (!software) {
        renderer = SDL_CreateRenderer(made.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(made.window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer) renderer = SDL_CreateRenderer(made.window, -1, SDL_RENDERER_SOFTWARE);
    made.renderer = renderer;
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        made.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        made.name = info.name ? info.name : "";
    }
    return made;
}

}  // namespace engine::sdl
