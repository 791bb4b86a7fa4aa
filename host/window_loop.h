#pragma once
// The game's frame in an SDL window, one step at a time: events become touches, keys
// and lifecycle calls, then the game advances one frame and is drawn. The desktop
// paces the steps to the wall clock; the browser calls one per animation frame.

#include <SDL.h>

#include <map>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/sdl/frame_renderer.h"
#include "host/advert_cover.h"
#include "host/picture_area.h"

class SessionRecorder;

class WindowLoop {
public:
    // houseAds (may be null): while one of its adverts is up, the app is already in the
    // background and the window leaves the lifecycle calls to it.
    WindowLoop(SDL_Window* window, SDL_Renderer* renderer, engine::Application& app,
               const AdvertCover* houseAds)
        : window_(window), renderer_(renderer), app_(app), houseAds_(houseAds), frame_(renderer) {}

    // One frame: handles every waiting event, advances the game by one frame interval
    // and draws it. False once the director has ended (nothing more to run).
    bool step();
    // Draws the current frame again, whole, without advancing the game, and shows it.
    void draw();
    // From now on a step draws and shows only what changed on screen, and nothing when
    // nothing did; a resize, an uncovered window or a lost device still get a whole frame.
    void drawOnlyChanges() { frame_.drawOnlyChanges(true); }
    // From now on pictures drawn turned or scaled are drawn by the frame renderer's own
    // code on a software renderer (see FrameRenderer::drawTurnedAndScaledOwnWay).
    void drawTurnedAndScaledOwnWay() { frame_.drawTurnedAndScaledOwnWay(true); }
    // Seconds of game time one step advances.
    float interval() const;
    // Tells the director the size in pixels of the picture: the renderer's whole output
    // in a window, and in full screen the largest 4:3 part of it, centred between bars
    // (the game's shape stays that of its window).
    void updatePixelSize();
    // Scenes about to show get their pictures decoded on a worker thread (hosts that
    // can run one).
    void prepareScenesAhead() { frame_.prepareScenesAhead(); }
    // From now on every input and frame also goes to `recorder` (null: no more).
    void record(SessionRecorder* recorder) { recorder_ = recorder; }

private:
    void handle(const SDL_Event& e);
    // Draws the frame (whole or what changed, as the renderer decides) and shows what it drew.
    void drawChanges();
    void handleWindowEvent(const SDL_WindowEvent& w);
    // Points of the window's whole output, in pixels (PictureArea places them on the picture).
    engine::Vec2 mousePixel(int x, int y) const;
    engine::Vec2 fingerPixel(float x, float y) const;
    void enterBackground();
    void enterForeground();
    void cancelTouches();
    void toggleFullscreen();
    // Input to the director, recorded first so a recording made up to a crash still
    // holds the event that caused it.
    void touchBegan(int id, engine::Vec2 pixel);
    void touchMoved(int id, engine::Vec2 pixel);
    void touchEnded(int id, engine::Vec2 pixel);
    void touchCancelled(int id);
    void keyReleased(engine::KeyCode key);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::Application& app_;
    const AdvertCover* houseAds_;
    SessionRecorder* recorder_ = nullptr;
    engine::sdl::FrameRenderer frame_;
    PictureArea picture_;  // where the picture lies in the output
    bool mouseDown_ = false;
    bool away_ = false;       // minimised, hidden or sent to the background by the system
    bool minimised_ = false;  // nothing to draw
    std::map<SDL_FingerID, int> fingers_;
    int nextFingerTouch_ = 1;  // touch 0 is the mouse
};
