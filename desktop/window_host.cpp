#include "desktop/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "desktop/house_ads.h"
#include "engine/director.h"
#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"

namespace {

constexpr const char* kTitle = "Hidden Objects";
constexpr double kMaxLagSeconds = 0.25;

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

class WindowLoop {
public:
    WindowLoop(SDL_Window* window, SDL_Renderer* renderer, engine::Application& app, HouseAdPlugin* houseAds)
        : window_(window), renderer_(renderer), app_(app), houseAds_(houseAds), frame_(renderer) {}

    void run();

private:
    void handle(const SDL_Event& e);
    void handleWindowEvent(const SDL_WindowEvent& w);
    void updatePixelSize();
    engine::Vec2 mousePixel(int x, int y) const;
    engine::Vec2 fingerPixel(float x, float y) const;
    void enterBackground();
    void enterForeground();
    void cancelTouches();
    void toggleFullscreen();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::Application& app_;
    HouseAdPlugin* houseAds_;
    engine::sdl::FrameRenderer frame_;
    bool mouseDown_ = false;
    bool away_ = false;       // minimised, hidden or sent to the background by the system
    bool minimised_ = false;  // nothing to draw
    std::map<SDL_FingerID, int> fingers_;
    int nextFingerTouch_ = 1;  // touch 0 is the mouse
};

void WindowLoop::updatePixelSize() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    engine::director().setFramePixelSize({static_cast<float>(w), static_cast<float>(h)});
}

engine::Vec2 WindowLoop::mousePixel(int x, int y) const {
    // Mouse positions are in window units, which differ from pixels on dense screens.
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Size px = engine::director().framePixelSize();
    const float sx = ww > 0 ? px.width / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? px.height / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

engine::Vec2 WindowLoop::fingerPixel(float x, float y) const {
    const engine::Size px = engine::director().framePixelSize();
    return {x * px.width, y * px.height};
}

void WindowLoop::enterBackground() {
    if (away_) return;
    away_ = true;
    cancelTouches();
    // An advert on screen has already put the app in the background.
    if (houseAds_ && houseAds_->isShowing()) return;
    app_.onEnteredBackground();
}

void WindowLoop::enterForeground() {
    if (!away_) return;
    away_ = false;
    // The advert brings the app back when it is closed.
    if (houseAds_ && houseAds_->isShowing()) return;
    app_.onWillEnterForeground();
}

void WindowLoop::cancelTouches() {
    engine::Director& d = engine::director();
    if (mouseDown_) d.touchCancelled(0);
    mouseDown_ = false;
    for (const auto& [finger, id] : fingers_) d.touchCancelled(id);
    fingers_.clear();
}

void WindowLoop::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updatePixelSize();
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updatePixelSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            updatePixelSize();
            enterForeground();
            break;
        default:
            break;
    }
}

void WindowLoop::handle(const SDL_Event& e) {
    engine::Director& d = engine::director();
    switch (e.type) {
        case SDL_QUIT:
            d.end();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == SDL_GetWindowID(window_)) handleWindowEvent(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            d.touchBegan(0, mousePixel(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d.touchMoved(0, mousePixel(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            d.touchEnded(0, mousePixel(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) break;
            const int id = nextFingerTouch_++;
            // Ids stay small and positive; after a very long session they start again.
            if (nextFingerTouch_ > 1'000'000) nextFingerTouch_ = 1;
            fingers_[e.tfinger.fingerId] = id;
            d.touchBegan(id, fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                d.touchMoved(it->second, fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                const int id = it->second;
                fingers_.erase(it);
                d.touchEnded(id, fingerPixel(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                d.keyReleased(engine::KeyCode::KeyCode_Back);
            } else if (e.key.keysym.sym != SDLK_F11) {
                d.keyReleased(engine::KeyCode::KeyCode_Other);
            }
            break;
        default:
            break;
    }
}

void WindowLoop::run() {
    engine::Director& d = engine::director();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double next = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    while (!d.hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (d.hasEnded()) break;

        const float interval = d.frameInterval() > 0.0f ? d.frameInterval() : 1.0f / 60.0f;
        engine::ads().update(interval);
        d.tickOverlays(interval);
        d.tick(interval);
        if (d.hasEnded()) break;
        if (!minimised_) {
            frame_.drawFrame(d);
            SDL_RenderPresent(renderer_);
        }

        // Fixed steps of game time, paced to the wall clock; a long stall is not caught up.
        next += interval;
        const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
        if (next > now) {
            SDL_Delay(static_cast<Uint32>((next - now) * 1000.0));
        } else if (now - next > kMaxLagSeconds) {
            next = now;
        }
    }
}

}  // namespace

int runInWindow(const DesktopOptions& options, engine::Application& app, engine::AdPlugin* ads,
                engine::HostBridge* bridge) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Finger events are handled as touches; no mouse events are made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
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

    SDL_Window* window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                         options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        reportNoWindow("no window");
        engine::assets().setDecoder(previousDecoder);
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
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
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w > 0 && h > 0) engine::director().setFramePixelSize({static_cast<float>(w), static_cast<float>(h)});
        app.onLaunchFinished();
        loop.run();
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
