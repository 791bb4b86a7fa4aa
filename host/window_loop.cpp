/*
 * Runs the game one frame per step(): waiting SDL events are handled first, then the adverts,
 * overlays and game advance by the same interval, and the result is drawn. A pointer position is
 * turned into output pixels, placed on the picture through picture_, and passed to the recorder as
 * a canvas point and to the director in pixels. The mouse is touch 0, while fingers get ids from 1
 * that last until their lift or a cancel. updatePixelSize() has to run before pointer input,
 * because picture_ starts empty and an empty picture refuses every press.
 */
#include "host/window_loop.h"

#include <optional>
#include <string>

#include "engine/director.h"
#include "engine/services.h"
#include "host/session_recorder.h"

void WindowLoop::touchBegan(int id, engine::Vec2 pixel) {
    engine::Director& d = engine::director();
    if (recorder_) recorder_->touchBegan(id, d.pixelToCanvas(pixel));
    d.touchBegan(id, pixel);
}

void WindowLoop::touchMoved(int id, engine::Vec2 pixel) {
    engine::Director& d = engine::director();
    if (recorder_) recorder_->touchMoved(id, d.pixelToCanvas(pixel));
    d.touchMoved(id, pixel);
}

void WindowLoop::touchEnded(int id, engine::Vec2 pixel) {
    engine::Director& d = engine::director();
    if (recorder_) recorder_->touchEnded(id, d.pixelToCanvas(pixel));
    d.touchEnded(id, pixel);
}

void WindowLoop::touchCancelled(int id) {
    if (recorder_) recorder_->touchCancelled(id);
    engine::director().touchCancelled(id);
}

void WindowLoop::keyReleased(engine::KeyCode key) {
    if (recorder_) recorder_->keyReleased(key == engine::KeyCode::KeyCode_Back);
    engine::director().keyReleased(key);
}

void WindowLoop::updatePixelSize() {
    int w = 0;
    int h = 0;
    // A failed query or an empty output leaves the last picture and frame size in force.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so both kinds of full screen count.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    picture_ = PictureArea::of(w, h, full);
    w = picture_.width;
    h = picture_.height;
    if (full) {
        // Full screen keeps the 4:3 shape; the frame's clear paints the bars.
        const SDL_Rect picture{picture_.x, picture_.y, w, h};
        SDL_RenderSetViewport(renderer_, &picture);
    } else {
        SDL_RenderSetViewport(renderer_, nullptr);
    }
    // Read before the new size is set below, so that a note is written only for a real change and
    // not for each call.
    const engine::Size old = engine::director().framePixelSize();
    if (recorder_ && (static_cast<int>(old.width) != w || static_cast<int>(old.height) != h))
        recorder_->note("the window is now " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    engine::director().setFramePixelSize({static_cast<float>(w), static_cast<float>(h)});
}

engine::Vec2 WindowLoop::mousePixel(int x, int y) const {
    // Mouse positions are in window units, which differ from pixels on dense screens.
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    int pw = 0;
    int ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // With a window 1024 units wide and an output of 2048 pixels, sx is 2 and a mouse x of 100
    // becomes 200. A size of zero gives a scale of 1 instead of a division by zero.
    const float sx = ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 && ph > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

engine::Vec2 WindowLoop::fingerPixel(float x, float y) const {
    // Fingers come in parts of the whole window.
    int pw = 0;
    int ph = 0;
    if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
        const engine::Size px = engine::director().framePixelSize();
        return {x * px.width, y * px.height};
    }
    return {x * static_cast<float>(pw), y * static_cast<float>(ph)};
}

void WindowLoop::enterBackground() {
    // Hiding a window can bring several events, and away_ lets only the first of them through
    // until the window is back.
    if (away_) return;
    away_ = true;
    // Comes before the advert check, since a lift may happen where this window cannot see it and
    // the touch would stay down.
    cancelTouches();
    // An advert on screen has already put the app in the background.
    if (houseAds_ && houseAds_->isShowing()) return;
    if (recorder_) recorder_->background();
    app_.onEnteredBackground();
}

void WindowLoop::enterForeground() {
    if (!away_) return;
    // Cleared even under an advert, so that the next time the window goes away is noticed.
    away_ = false;
    // The advert brings the app back when it is closed.
    if (houseAds_ && houseAds_->isShowing()) return;
    if (recorder_) recorder_->foreground();
    app_.onWillEnterForeground();
}

void WindowLoop::cancelTouches() {
    // The flag and the map are emptied along with the cancels, so a later lift of the same button
    // or finger is ignored and does not end a touch twice.
    if (mouseDown_) touchCancelled(0);
    mouseDown_ = false;
    for (const auto& [finger, id] : fingers_) touchCancelled(id);
    fingers_.clear();
}

void WindowLoop::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Makes the viewport and picture_ fit the new mode at once, without waiting for a size event.
    updatePixelSize();
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updatePixelSize();
            frame_.redrawAll();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The system may have lost what was shown: the next frame is drawn whole.
            frame_.redrawAll();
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
            frame_.redrawAll();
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            frame_.redrawAll();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground();
            break;
        // A press on the full screen's bars reaches nothing; one that began on the
        // picture follows the pointer, kept on the picture's edge.
        case SDL_MOUSEBUTTONDOWN: {
            // SDL can also send a finger's events as mouse events, marked SDL_TOUCH_MOUSEID;
            // taking those too would play one finger as two touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            const std::optional<engine::Vec2> at = picture_.startAt(mousePixel(e.button.x, e.button.y));
            if (!at) break;
            mouseDown_ = true;
            touchBegan(0, *at);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touchMoved(0, picture_.follow(mousePixel(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touchEnded(0, picture_.follow(mousePixel(e.button.x, e.button.y)));
            break;
        case SDL_FINGERDOWN: {
            // A second press of a finger already down would overwrite its id, and the first touch
            // would never get its end.
            if (fingers_.count(e.tfinger.fingerId)) break;
            const std::optional<engine::Vec2> at = picture_.startAt(fingerPixel(e.tfinger.x, e.tfinger.y));
            if (!at) break;
            // SDL's finger ids can be large or 0, which is the mouse's touch here, so each press
            // gets a number of our own. One that lands on a bar uses up none.
            const int id = nextFingerTouch_++;
            // Ids stay small and positive; after a very long session they start again.
            if (nextFingerTouch_ > 1'000'000) nextFingerTouch_ = 1;
            fingers_[e.tfinger.fingerId] = id;
            touchBegan(id, *at);
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                touchMoved(it->second, picture_.follow(fingerPixel(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                // The id is copied out first because erase makes the iterator invalid.
                const int id = it->second;
                fingers_.erase(it);
                touchEnded(id, picture_.follow(fingerPixel(e.tfinger.x, e.tfinger.y)));
            }
            break;
        case SDL_KEYDOWN:
            // Repeats are skipped, or holding F11 would switch back and forth. Its release is left
            // out under SDL_KEYUP, so the game does not hear of it.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                keyReleased(engine::KeyCode::KeyCode_Back);
            } else if (e.key.keysym.sym != SDLK_F11) {
                keyReleased(engine::KeyCode::KeyCode_Other);
            }
            break;
        default:
            break;
    }
}

float WindowLoop::interval() const {
    const float interval = engine::director().frameInterval();
    // An interval of zero or less would leave game time standing still or running backwards.
    return interval > 0.0f ? interval : 1.0f / 60.0f;
}

bool WindowLoop::step() {
    engine::Director& d = engine::director();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Asked here for an end brought by an event, and again after the ticks for one brought by the
    // game itself; in both cases the frame is not drawn.
    if (d.hasEnded()) return false;

    const float dt = interval();
    engine::ads().update(dt);
    d.tickOverlays(dt);
    d.tick(dt);
    // Counted after the events above have been recorded, so an event handled after 30 frames is
    // written behind "frames 30" and ahead of the frame it affects.
    if (recorder_) recorder_->frameStepped();
    if (d.hasEnded()) return false;
    // A window nobody can see draws nothing (its flags are asked too: a window can be
    // hidden or minimised before its first event arrives).
    const Uint32 unseen = SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED;
    if (!minimised_ && (SDL_GetWindowFlags(window_) & unseen) == 0) drawChanges();
    return true;
}

void WindowLoop::draw() {
    // Without this, a renderer set to draw only changes might find nothing to draw.
    frame_.redrawAll();
    drawChanges();
}

void WindowLoop::drawChanges() {
    const engine::sdl::FrameRenderer::FrameChange& change = frame_.drawFrame(engine::director());
    // When showDrawn returns false, the next frame is drawn whole, so it does not build on changes
    // that never reached the screen.
    if (!engine::sdl::showDrawn(window_, renderer_, change, SDL_Point{picture_.x, picture_.y})) frame_.redrawAll();
}
