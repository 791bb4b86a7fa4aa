#include "engine/sdl/window_renderer.h"

#include <algorithm>
#include <cctype>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// In the child: the answer of a hidden 1 x 1 window's accelerated renderer, as the
// byte it writes: '1' rasterises on the CPU, '0' does not (or has no OpenGL window at
// all), '?' no answer (no video to ask).
char probeInThisProcess() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return '?';
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return '0';
    SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, SDL_RENDERER_ACCELERATED);
    return renderer && isSoftwareRasteriser(glRendererOf(renderer)) ? '1' : '0';
}

constexpr int kProbeTimeoutMs = 10000;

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

std::string forcedRendererName() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked ? std::string(asked) : std::string();
}

std::optional<bool> askWhetherAcceleratedRendererDrawsOnCpu() {
    int answer[2];
    if (pipe(answer) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        const char said = probeInThisProcess();
        const ssize_t written = write(answer[1], &said, 1);
        _exit(written == 1 ? 0 : 1);  // no exit handlers: they belong to the parent
    }
    close(answer[1]);
    char said = '?';
    bool heard = false;
    if (child > 0) {
        pollfd ready{answer[0], POLLIN, 0};
        if (poll(&ready, 1, kProbeTimeoutMs) == 1) heard = read(answer[0], &said, 1) == 1;
        if (!heard) kill(child, SIGKILL);  // a driver that hangs: go on without its answer
        waitpid(child, nullptr, 0);
    }
    close(answer[0]);
    if (!heard || (said != '0' && said != '1')) return std::nullopt;
    return said == '1';
}

GameWindow openGameWindow(const char* title, int w, int h, Uint32 flags, bool software) {
    GameWindow made;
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
