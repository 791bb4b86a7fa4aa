#pragma once
// The game's five screens on the headless engine with the generated res/, each driven
// into its busiest state and kept there: the splash; the menu with its rocking loops and
// the sparkle burst; the level map's level view; a play scene with one object in its
// find flight, the found burst of the one before it and the hint marker; a puzzle with a
// piece being dragged. frame() is one frame of logic (the drag's touch move included);
// keepBusy() re-arms, between timed frames, whatever would otherwise run out.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/language.h"
#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/scene.h"
#include "engine/sdl/software_frame.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "game/splash_screen.h"
#include "levelmap/level_screen.h"
#include "menu/main_screen.h"
#include "play/play_area.h"
#include "puzzle/puzzle_view.h"

namespace bench {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

enum class Screen { Splash, Menu, LevelView, Play, Puzzle, LevelComplete, PuzzleDone, QuitPopup };

inline const char* screenName(Screen s) {
    switch (s) {
        case Screen::Splash: return "splash";
        case Screen::Menu: return "menu";
        case Screen::LevelView: return "map_levels";
        case Screen::Play: return "play";
        case Screen::Puzzle: return "puzzle";
        case Screen::LevelComplete: return "level_complete";
        case Screen::PuzzleDone: return "puzzle_done";
        case Screen::QuitPopup: return "quit_popup";
    }
    return "?";
}

// The level the play and puzzle screens use: level 18 hides the most objects (11);
// puzzle 1 has five pieces, the most any puzzle has.
inline constexpr int kPlayLevel = 18;
inline constexpr int kPuzzleLevel = 1;

// A headless engine over the build's res/ with the canvas and search paths the launch
// sets up (English).
inline std::unique_ptr<engine::headless::HeadlessEngine> makeEngine(engine::Size pixels) {
    resetGlobals();
    engine::headless::HeadlessOptions options;
    options.windowPixels = pixels;
    options.assetsRoot = HO_RES_ROOT;
    // Measured with the real decoder, as the window draws.
    engine::sdl::initDecoders();
    options.decoder = &engine::sdl::decoder();
    options.renderShot = engine::sdl::keptFrameShots();
    auto headless = std::make_unique<engine::headless::HeadlessEngine>(options);
    // A large window draws the double-density pictures, as the launch sets it up.
    if (drawsSharpPictures(pixels.width, pixels.height)) engine::files().addSearchPath(kDoubleDensityFolder, 2.0f);
    engine::files().addSearchPath("res");
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    return headless;
}

// A new scene of the screen's type (the globals it reads already set).
inline std::unique_ptr<engine::Scene> createScreenScene(Screen s) {
    switch (s) {
        case Screen::Splash: return SplashScreen::createScene();
        case Screen::Menu:
        case Screen::QuitPopup: return MainScreen::createScene();
        case Screen::LevelView: return LevelScreen::createScene();
        case Screen::Play:
            WhichLevel = kPlayLevel;
            return PlayArea::createScene();
        case Screen::Puzzle:
        case Screen::PuzzleDone:
            WhichLevel = kPuzzleLevel;
            return PuzzleView::createScene();
        case Screen::LevelComplete:
            WhichLevel = kPuzzleLevel;
            return PlayArea::createScene();
    }
    return nullptr;
}

// The centre of a node's box, in canvas points.
inline engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 local{box.x + box.width / 2.0f, box.y + box.height / 2.0f};
    return node.parent() ? node.parent()->convertToWorldSpace(local) : local;
}

// Puts object i back where it was hidden, unfound, and starts its find (the lock that
// allows one find at a time is passed by calling the find directly).
inline void sendOnFindFlight(PlayArea& play, int i) {
    play.finder().forget(i);
    play.findObject(i);
}

class BusyScreen {
public:
    BusyScreen(Screen screen, engine::Size pixels) : screen_(screen), engine_(makeEngine(pixels)) {
        start();
    }
    ~BusyScreen() { engine_.reset(); }

    // Empty when the screen reached its busy state; else what went wrong.
    const std::string& error() const { return error_; }
    engine::headless::HeadlessEngine& engine() { return *engine_; }

    // One frame of the screen's logic.
    void frame() {
        if (screen_ == Screen::Puzzle) {
            // The finger moves every frame, back and forth well away from the snap square.
            const engine::Vec2 at = (frames_ % 2 == 0) ? dragFrom_ : engine::Vec2{dragFrom_.x + 40.0f, dragFrom_.y - 30.0f};
            engine_->move(at);
        }
        engine::director().tick(kFrameSeconds);
        ++frames_;
    }

    // Untimed upkeep between frames.
    void keepBusy() {
        engine_->trace().clear();  // the recording audio engine would grow it without end
        switch (screen_) {
            case Screen::Splash:
                // The splash hands over to the menu after 0.5 s: start a new one before that.
                if (frames_ >= 25) start();
                break;
            case Screen::Menu: {
                auto* menu = engine_->layerAs<MainScreen>();
                if (menu && menu->sparkles && !menu->sparkles->isEmitting()) menu->sparkles->restart();
                break;
            }
            case Screen::LevelView: {
                // A locked level tapped again whenever its lock has stopped wiggling.
                auto* map = engine_->layerAs<LevelScreen>();
                if (!map || map->levelLock[kLockedLevel]->numberOfRunningActions() > 0) break;
                const engine::Vec2 at = centreOf(*map->levelButton[kLockedLevel]);
                engine_->down(at);
                engine_->up(at);
                break;
            }
            case Screen::Play: {
                auto* play = engine_->layerAs<PlayArea>();
                if (!play) break;
                if (frames_ % kFramesPerFind == 0) sendFlying(*play);
                if (!play->hints().marker()->isEmitting()) play->hints().marker()->restart();
                // The countdown must never run out during a long measurement.
                play->countdown().set(Countdown::kStartMinutes, Countdown::kStartSeconds);
                break;
            }
            case Screen::Puzzle:
            case Screen::LevelComplete:
            case Screen::PuzzleDone:
            case Screen::QuitPopup: break;
        }
    }

private:
    // A level the map shows locked on a fresh install (page 1).
    static constexpr std::size_t kLockedLevel = 3;

    // A find flight lasts 0.8 s; the next object leaves 0.9 s after the last, while the
    // found burst of the last arrival is still on screen.
    static constexpr int kFramesPerFind = 54;

    void start() {
        frames_ = 0;
        engine::director().replaceScene(createScreenScene(screen_));
        engine_->frames(1);
        if (!engine_->sceneLayer()) {
            error_ = std::string("no ") + screenName(screen_) + " scene";
            return;
        }
        switch (screen_) {
            case Screen::Splash: break;
            case Screen::Menu: {
                // Past the slide-ins and the 2 s wait: the title and buttons rock.
                engine_->wait(2.2);
                auto* menu = engine_->layerAs<MainScreen>();
                if (!menu || !menu->sparkles) {
                    error_ = "the menu has no sparkles";
                    return;
                }
                menu->sparkles->setPosition(menu->playButton->position());
                menu->sparkles->restart();
                break;
            }
            case Screen::LevelView: {
                auto* map = engine_->layerAs<LevelScreen>();
                engine_->tap({512.0f, 384.0f});  // the page picture opens its level view
                if (!map || map->levelLayer->scale() != 1.0f) error_ = "the level view did not open";
                break;
            }
            case Screen::Play: {
                auto* play = engine_->layerAs<PlayArea>();
                if (!play) return;
                play->setHint();  // the hint marker runs for 1.6 s
                next_ = 1;
                sendFlying(*play);
                engine_->wait(0.3);
                break;
            }
            case Screen::Puzzle: {
                auto* view = engine_->layerAs<PuzzleView>();
                engine_->wait(1.7);  // the pieces have flown out to their waiting places
                if (!view) return;
                dragFrom_ = view->itemPosition[1];
                engine_->down(dragFrom_);
                engine_->frames(1);
                if (!view->isDragging) error_ = "no piece is being dragged";
                break;
            }
            case Screen::LevelComplete: {
                auto* play = engine_->layerAs<PlayArea>();
                if (!play) return;
                engine_->wait(2.0);
                for (int i = 1; i <= play->objectCount(); ++i) {
                    engine_->tap(centreOf(*play->finder().object(i)));
                    engine_->wait(1.6);
                }
                engine_->wait(3.0);  // the popup has grown and its banner settled
                if (!play->popups().isOpen()) error_ = "the level-complete popup did not open";
                break;
            }
            case Screen::PuzzleDone: {
                auto* view = engine_->layerAs<PuzzleView>();
                if (!view) return;
                engine_->wait(2.5);
                for (int i = 1; i <= view->pieceCount; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    engine_->drag(centreOf(*view->itemSprite[k]), view->partPosition[k], 0.5);
                    engine_->wait(0.3);
                }
                engine_->wait(2.0);
                if (view->placedCount != view->pieceCount) error_ = "the puzzle was not finished";
                break;
            }
            case Screen::QuitPopup: {
                auto* menu = engine_->layerAs<MainScreen>();
                engine_->wait(2.2);
                engine_->keyBack();
                engine_->wait(0.6);
                if (!menu || !menu->isPopupOpen()) error_ = "the quit popup did not open";
                break;
            }
        }
    }

    // Sends the next object on its find flight, putting it back first if it flew before.
    void sendFlying(PlayArea& play) {
        if (next_ > play.objectCount()) next_ = 1;
        sendOnFindFlight(play, next_);
        ++next_;
    }

    Screen screen_;
    std::unique_ptr<engine::headless::HeadlessEngine> engine_;
    std::string error_;
    long frames_ = 0;
    int next_ = 1;
    engine::Vec2 dragFrom_;
};

// A busy screen with a software frame of its size, drawn once so that its textures and
// labels are made, as in a game that has been running.
struct DrawnBusyScreen {
    DrawnBusyScreen(Screen screen, engine::Size pixels) : busy(screen, pixels), frame(pixels) {
        if (busy.error().empty() && frame.ok()) frame.draw(engine::director());
    }

    // Empty when both were made; else what went wrong.
    const std::string& error() const { return busy.error().empty() ? frame.error() : busy.error(); }

    BusyScreen busy;
    engine::sdl::SoftwareFrame frame;
};

// Seconds since start, for benchmarks that time part of an iteration by hand.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
