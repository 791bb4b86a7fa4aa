#pragma once
// A player of the real game on the headless engine, tapping and dragging through the
// normal input path as a child would: from the level map into a level, its objects in
// the order the panel asks for them, its puzzle's pieces dragged home, and the
// completion popup's menu button back to the map. Every frame goes through onFrame,
// which the benchmarks use to draw, present and time it.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "game/game_app.h"
#include "bench/busy_screens.h"

namespace bench {

// A headless engine over the build's res/ with the real decoder, the game launched as
// the executable launches it (its first frame, the splash's, not yet run).
inline std::unique_ptr<engine::headless::HeadlessEngine> launchGame(engine::Size pixels, GameApp& app) {
    resetGlobals();
    engine::headless::HeadlessOptions options;
    options.windowPixels = pixels;
    options.assetsRoot = HO_RES_ROOT;
    engine::sdl::initDecoders();
    options.decoder = &engine::sdl::decoder();
    options.renderShot = engine::sdl::keptFrameShots();
    auto headless = std::make_unique<engine::headless::HeadlessEngine>(options);
    headless->launch(app);
    return headless;
}

class Player {
public:
    explicit Player(engine::headless::HeadlessEngine& engine) : engine_(engine) { script_.precision(9); }

    // Called once after every frame of logic.
    std::function<void()> onFrame;
    // Called where a screen is worth a picture (screen kind and level number).
    std::function<void(const char* screen, int level)> onShot;

    // Writes every step as a line of the runner's script language from now on.
    void recordScript() { recording_ = true; }
    std::string script() const { return script_.str(); }

    // From the splash to the menu at rest.
    bool launchToMenu() {
        wait(1.6);
        return engine_.layerAs<MainScreen>() != nullptr || lost(0, "the menu did not open");
    }

    // From the level map to level n and back to the level map; false (after saying why)
    // when a screen is not the one expected.
    bool level(int n) { return openLevel(n) && finishLevel(n); }

    // From the level map into level n.
    bool openLevel(int n) {
        auto* map = engine_.layerAs<LevelScreen>();
        if (!map) return lost(n, "not on the level map");
        tap({512.0f, 384.0f});  // the page's picture opens its level view
        wait(0.3);
        shot("map", n);
        if (!map->levelButton[static_cast<std::size_t>(n)]) return lost(n, "no level button");
        tap(centre(*map->levelButton[static_cast<std::size_t>(n)]));
        wait(2.0);
        return engine_.layerAs<PlayArea>() != nullptr || lost(n, "the level did not open");
    }

    // From level n, open, through its puzzle back to the level map.
    bool finishLevel(int n) {
        auto* play = engine_.layerAs<PlayArea>();
        if (!play) return lost(n, "not in a level");
        shot("play", n);
        for (int i = 1; i <= play->objectCount(); ++i) {
            tap(centre(*play->finder().object(i)));
            wait(1.6);
        }
        wait(3.0);
        shot("complete", n);
        tap(centre(*play->popups().playButton()));
        wait(2.0);

        auto* puzzle = engine_.layerAs<PuzzleView>();
        if (!puzzle) return lost(n, "the puzzle did not open");
        shot("puzzle", n);
        for (int i = 1; i <= puzzle->pieceCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            drag(centre(*puzzle->itemSprite[k]), puzzle->partPosition[k], 0.5);
            wait(0.3);
        }
        wait(1.5);
        if (puzzle->placedCount != puzzle->pieceCount) return lost(n, "the puzzle was not finished");
        shot("puzzle_done", n);
        tap(centre(*puzzle->menuButton));
        wait(0.5);
        return true;
    }

    // From the menu to the level map (its play button).
    bool menuToMap() {
        auto* menu = engine_.layerAs<MainScreen>();
        if (!menu || !menu->playButton) return lost(0, "not on the menu");
        tap(centre(*menu->playButton));
        wait(1.0);
        return engine_.layerAs<LevelScreen>() != nullptr || lost(0, "the map did not open");
    }

    // From the level map back to the menu (the back key).
    bool mapToMenu() {
        if (!engine_.layerAs<LevelScreen>()) return lost(0, "not on the level map");
        key();
        wait(1.0);
        return engine_.layerAs<MainScreen>() != nullptr || lost(0, "the menu did not open");
    }

    void frames(int n) {
        if (recording_ && n > 0) script_ << "frames " << n << '\n';
        for (int i = 0; i < n; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine_.frames(1);
            lastTickSeconds_ = secondsSince(start);
            if (onFrame) onFrame();
        }
    }
    // Seconds the last frame's logic took (the engine's frame: input, timers, actions).
    double lastTickSeconds() const { return lastTickSeconds_; }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // down, one frame, up, one frame (the script's tap and a frame after it).
    void tap(engine::Vec2 p) {
        const bool recording = recording_;
        if (recording) script_ << "tap " << p.x << ' ' << p.y << "\nframes 1\n";
        recording_ = false;
        engine_.down(p);
        frames(1);
        engine_.up(p);
        frames(1);
        recording_ = recording;
    }
    void key() {
        if (recording_) script_ << "key back\n";
        engine_.keyBack();
        frames(1);
    }
    // The script's drag and a frame after it.
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
        const int steps = static_cast<int>(seconds * 60.0 + 0.5);
        const bool recording = recording_;
        if (recording)
            script_ << "drag " << from.x << ' ' << from.y << ' ' << to.x << ' ' << to.y << ' ' << seconds
                    << "\nframes 1\n";
        recording_ = false;
        // As the runner drags: each frame, then the finger's move.
        engine_.down(from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine_.move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        engine_.up(to);
        frames(1);
        recording_ = recording;
    }

    static engine::Vec2 centre(const engine::Node& node) { return centreOf(node); }

private:
    bool lost(int n, const char* what) {
        std::fprintf(stderr, "level %d: %s (scene %s)\n", n, what, engine_.runningSceneName().c_str());
        return false;
    }
    void shot(const char* screen, int n) {
        if (recording_) script_ << "shot " << screen << n << '\n';
        if (onShot) onShot(screen, n);
    }

    engine::headless::HeadlessEngine& engine_;
    bool recording_ = false;
    double lastTickSeconds_ = 0.0;
    std::ostringstream script_;
};

}  // namespace bench
