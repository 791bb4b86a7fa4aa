#pragma once
// A play scene of a chosen level on the headless engine, with helpers that touch its
// objects and buttons where they are on the canvas.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/trace.h"
#include "engine/services.h"
#include "play/play_area.h"
#include "tests/support/game_harness.h"

namespace play_test {

inline constexpr double kFrame = 1.0 / 60.0;

// The canvas the launch sets up, done before the scene is built so that the scene
// finds res/ and sees the 1024 x 768 design window.
inline void prepareCanvas() {
    engine::files().addSearchPath("res");
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
}

// Sound effects as the trace shows them.
struct SoundCall {
    std::string op;    // "effect" or "stop"
    std::string file;  // effects only
    long id = 0;
};

class PlayFixture : public ::testing::Test {
protected:
    // A fresh process (globals at their start values) running the play scene of level.
    // Stored values (the grown-ups' settings, say) are in place before the scene is built.
    void startLevel(int level, test_support::HarnessOptions options = {},
                    std::vector<std::pair<std::string, int>> stored = {}) {
        harness_ = std::make_unique<test_support::GameHarness>(options);
        for (const auto& [key, value] : stored) engine().storeSet(key, value);
        WhichLevel = level;
        prepareCanvas();
        engine::director().runWithScene(PlayArea::createScene());
        engine().frames(1);
        play = engine().layerAs<PlayArea>();
        ASSERT_NE(play, nullptr);
    }

    engine::headless::HeadlessEngine& engine() { return harness_->engine(); }

    // The running play layer (a replay makes a new one).
    PlayArea* current() { return engine().layerAs<PlayArea>(); }

    // A point inside object i's box that lies in no other unfound object's box and on
    // neither the pause nor the hint button, so a tap there can only mean object i.
    engine::Vec2 pointOn(int i) {
        PlayArea* p = current();
        const engine::Rect box = p->finder().object(i)->boundingBox();
        const auto clear = [&](engine::Vec2 pt) {
            for (int j = 1; j <= p->objectCount(); ++j) {
                const auto k = static_cast<std::size_t>(j);
                if (j == i || p->finder().isFound(k)) continue;
                if (p->finder().object(k)->boundingBox().contains(pt)) return false;
            }
            return !p->pauseButton()->boundingBox().contains(pt) && !p->hints().button()->boundingBox().contains(pt);
        };
        const engine::Vec2 centre{box.midX(), box.midY()};
        if (clear(centre)) return centre;
        for (int gy = 1; gy < 10; ++gy)
            for (int gx = 1; gx < 10; ++gx) {
                const engine::Vec2 pt{box.x + box.width * static_cast<float>(gx) / 10.0f,
                                      box.y + box.height * static_cast<float>(gy) / 10.0f};
                if (clear(pt)) return pt;
            }
        ADD_FAILURE() << "object " << i << " has no point of its own";
        return centre;
    }

    void tapObject(int i) { engine().tap(pointOn(i)); }

    // A press on a popup button where it stands on the canvas now.
    engine::Vec2 onCanvas(const engine::Sprite* popupChild) {
        return current()->popups().layer()->convertToWorldSpace(popupChild->position());
    }
    void tapPopupButton(const engine::Sprite* popupChild) { engine().tap(onCanvas(popupChild)); }

    engine::Vec2 pausePoint() { return current()->pauseButton()->position(); }
    engine::Vec2 hintPoint() {
        const engine::Rect box = current()->hints().button()->boundingBox();
        return {box.midX(), box.midY()};
    }

    // The countdown as shown: minutes, colon and seconds labels side by side.
    std::string display() {
        PlayArea* p = current();
        return p->countdown().minutesLabel()->text() + p->countdown().colonLabel()->text() + p->countdown().secondsLabel()->text();
    }

    std::vector<SoundCall> soundsSince(std::size_t from) {
        std::vector<SoundCall> out;
        const auto& events = engine().trace().events();
        for (std::size_t n = from; n < events.size(); ++n) {
            const auto& e = events[n];
            if (e.ev != "sound") continue;
            const std::string op = e.text("op");
            if (op != "effect" && op != "stop") continue;
            out.push_back({op, e.text("file"), std::stol(e.text("id"))});
        }
        return out;
    }
    std::vector<std::string> effectFilesSince(std::size_t from) {
        std::vector<std::string> files;
        for (const auto& s : soundsSince(from))
            if (s.op == "effect") files.push_back(s.file);
        return files;
    }
    std::size_t traceMark() { return engine().trace().events().size(); }

    // Scene events (names) written since mark.
    std::vector<std::string> scenesSince(std::size_t from) {
        std::vector<std::string> names;
        const auto& events = engine().trace().events();
        for (std::size_t n = from; n < events.size(); ++n)
            if (events[n].ev == "scene") names.push_back(events[n].text("name"));
        return names;
    }

    // Finds objects 1..n in index order, each after the previous lock has ended (the
    // panel brings queued pictures in the same order, so each is live by then).
    void findInOrder(int n) {
        for (int i = 1; i <= n; ++i) {
            tapObject(i);
            ASSERT_TRUE(current()->finder().isFound(i)) << "object " << i;
            engine().wait(Finder::kFindLockSeconds + 0.1);
        }
    }

    std::unique_ptr<test_support::GameHarness> harness_;
    PlayArea* play = nullptr;
};

}  // namespace play_test
