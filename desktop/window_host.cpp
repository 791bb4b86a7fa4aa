#include "desktop/window_host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/app_icon.h"
#include "desktop/house_ads.h"
#include "desktop/renderer_answer.h"
#include "engine/director.h"
#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/software_render.h"
#include "engine/sdl/window_renderer.h"
#include "engine/services.h"
#include "host/notice_overlay.h"
#include "host/window_loop.h"

namespace {

constexpr const char* kTitle = "Peek & Find!";
constexpr double kMaxLagSeconds = 0.25;
// How far ahead of time a step may come back from a waiting present without sleeping.
constexpr double kVsyncSlackSeconds = 0.004;

// The window's class (X11's WM_CLASS, Wayland's app id) is the application id, the
// name of the menu entry, so desktops put the window under the entry's icon. A class
// the user set in the environment wins.
void nameWindowClass() {
#ifndef HO_APP_ID
#define HO_APP_ID "org.hiddenobjects.hiddenobjects"
#endif
    setenv("SDL_VIDEO_X11_WMCLASS", HO_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", HO_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
}

void setWindowIcon(SDL_Window* window) {
    const auto png = appIconPng();
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!icon) return;  // the window works without one
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void reportNoWindow(const char* what) {
    std::fprintf(stderr,
                 "hidden-objects: cannot open a window (%s: %s); is there a display? "
                 "Use --headless to run without one.\n",
                 what, SDL_GetError());
}

bool windowIsInvisible() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !(asked && name == asked);
}

// Fixed steps of game time, paced to the wall clock; a long stall is not caught up. A
// present that waits for the display paces the loop by itself; a step that still comes
// back well ahead of time (no vsync, or a driver that only says it has one) sleeps the
// rest of its interval.
void runPaced(WindowLoop& loop, bool vsync) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double slack = vsync ? kVsyncSlackSeconds : 0.0;
    double next = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    while (loop.step()) {
        next += loop.interval();
        const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
        if (next - now > slack) {
            SDL_Delay(static_cast<Uint32>((next - now) * 1000.0));
        } else if (now - next > kMaxLagSeconds) {
            next = now;
        }
    }
}

}  // namespace

int runInWindow(const DesktopOptions& options, engine::Application& app, engine::AdPlugin* ads,
                engine::HostBridge* bridge, SessionRecorder* recorder, RecordingStart recordingStart,
                const std::string& launchNotice) {
    nameWindowClass();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Finger events are handled as touches; no mouse events are made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Settled before this process starts SDL's video: asking loads the OpenGL driver.
    const bool softwareRenderer = windowDrawsInSoftware();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reportNoWindow("no video");
        return 1;
    }
    // With no display SDL falls back to drivers that show nothing; a window nobody can
    // see is a failure unless the user asked for such a driver by name.
    if (windowIsInvisible()) {
        SDL_SetError("only the '%s' video driver is available", SDL_GetCurrentVideoDriver());
        reportNoWindow("no display");
        SDL_Quit();
        return 1;
    }

    engine::sdl::initDecoders();
    engine::AssetDecoder* previousDecoder = engine::assets().decoder();
    engine::assets().setDecoder(&engine::sdl::decoder());

    app.initSurfaceAttributes();
    const engine::SurfaceAttributes& a = engine::director().surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    const engine::sdl::GameWindow made = engine::sdl::openGameWindow(
        kTitle, options.windowWidth, options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, softwareRenderer);
    SDL_Window* window = made.window;
    if (!window) {
        reportNoWindow("no window");
        engine::assets().setDecoder(previousDecoder);
        SDL_Quit();
        return 1;
    }
    setWindowIcon(window);
    SDL_Renderer* renderer = made.renderer;
    if (!renderer) {
        reportNoWindow("no renderer");
        SDL_DestroyWindow(window);
        engine::assets().setDecoder(previousDecoder);
        SDL_Quit();
        return 1;
    }

    auto audio = std::make_unique<engine::sdl::MixerAudioEngine>();
    audio->open();
    engine::installAudio(audio.get());
    if (ads) engine::installAds(ads);
    if (bridge) engine::installBridge(bridge);
    auto* houseAds = dynamic_cast<HouseAdPlugin*>(ads ? ads : &engine::ads());

    {
        WindowLoop loop(window, renderer, app, houseAds);
        loop.updatePixelSize();
        loop.prepareScenesAhead();
        loop.drawOnlyChanges();
        loop.drawTurnedAndScaledOwnWay();
        if (recorder) {
            const engine::Size px = engine::director().framePixelSize();
            recordingStart.windowWidth = static_cast<int>(px.width);
            recordingStart.windowHeight = static_cast<int>(px.height);
            recorder->start(recordingStart);
            loop.record(recorder);
        }
        app.onLaunchFinished();
        if (auto notice = launchNotice.empty() ? nullptr : NoticeOverlay::create(launchNotice))
            engine::director().pushOverlay(std::move(notice));
        runPaced(loop, made.vsync);
        if (recorder) recorder->finish();
        // The scenes go while the services they may call on the way out still exist,
        // and before the renderer that holds their textures.
        engine::director().reset();
    }

    if (bridge) engine::installBridge(nullptr);
    if (ads) engine::installAds(nullptr);
    engine::installAudio(nullptr);
    audio.reset();
    engine::assets().setDecoder(previousDecoder);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
