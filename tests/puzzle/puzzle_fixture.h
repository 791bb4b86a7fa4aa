#pragma once
// A puzzle scene of a chosen level on the headless engine, with helpers that pick,
// drag and place its pieces where they are on the canvas, and readers of the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/trace.h"
#include "engine/services.h"
#include "puzzle/puzzle_view.h"
#include "tests/support/game_harness.h"

namespace puzzle_test {

inline constexpr double kFrame = 1.0 / 60.0;
// The flight out ends 1.6 s after the start.
inline constexpr double kScatteredAt = 1.6;

struct StoreEvent {
    std::string op;  // "set" or "flush"
    std::string key;
    long value = 0;
};

class PuzzleFixture : public ::testing::Test {
protected:
    // A fresh process (globals at their start values) running the puzzle of level;
    // storedProgress, when not negative, is what an earlier run left in the store.
    void startPuzzle(int level, test_support::HarnessOptions options = {}, int storedProgress = -1) {
        harness_.reset();  // one engine at a time: the old one restores the services it replaced
        harness_ = std::make_unique<test_support::GameHarness>(options);
        if (storedProgress >= 0) {
            ASSERT_TRUE(engine().storeSet(kCompleteLevelKey, storedProgress));
        }
        WhichLevel = level;
        harness_->startWith(&PuzzleView::createScene);
        view = engine().layerAs<PuzzleView>();
        ASSERT_NE(view, nullptr);
    }

    engine::headless::HeadlessEngine& engine() { return harness_->engine(); }
    PuzzleView* current() { return engine().layerAs<PuzzleView>(); }

    // Advances to virtual time t (seconds since the harness began, whole frames).
    void runUntil(double t) {
        const long target = std::lround(t / kFrame);
        if (target > engine().frameCount()) engine().frames(static_cast<int>(target - engine().frameCount()));
    }
    // Until every piece has landed at its waiting place.
    void scatter() { runUntil(kScatteredAt + kFrame); }

    engine::Sprite* item(int i) { return view->itemSprite[static_cast<std::size_t>(i)]; }
    engine::Sprite* part(int i) { return view->partSprite[static_cast<std::size_t>(i)]; }
    engine::Sprite* shadow(int i) { return view->shadowSprite[static_cast<std::size_t>(i)]; }
    engine::Vec2 home(int i) { return view->partPosition[static_cast<std::size_t>(i)]; }
    engine::Vec2 waiting(int i) { return view->itemPosition[static_cast<std::size_t>(i)]; }

    // A point inside loose piece i's box that lies in no other visible loose piece's
    // box, so a touch there can only pick piece i.
    engine::Vec2 pointOn(int i) {
        const engine::Rect box = item(i)->boundingBox();
        const auto clear = [&](engine::Vec2 pt) {
            for (int j = 1; j <= view->pieceCount; ++j)
                if (j != i && item(j)->isVisible() && item(j)->boundingBox().contains(pt)) return false;
            return true;
        };
        const engine::Vec2 centre{box.midX(), box.midY()};
        if (clear(centre)) return centre;
        for (int gy = 1; gy < 10; ++gy)
            for (int gx = 1; gx < 10; ++gx) {
                const engine::Vec2 pt{box.x + box.width * static_cast<float>(gx) / 10.0f,
                                      box.y + box.height * static_cast<float>(gy) / 10.0f};
                if (clear(pt)) return pt;
            }
        ADD_FAILURE() << "piece " << i << " has no point of its own";
        return centre;
    }

    // Picks piece i with finger id, carries it straight home and lifts the finger.
    void placePiece(int i, int id = 0) {
        engine().down(pointOn(i), id);
        ASSERT_TRUE(view->isDragging) << "piece " << i;
        ASSERT_EQ(view->selectedPiece, i);
        engine().frames(1);
        engine().move(home(i), id);
        engine().frames(1);
        engine().up(home(i), id);
        ASSERT_TRUE(part(i)->isVisible()) << "piece " << i;
    }
    void placeAll() {
        for (int i = 1; i <= view->pieceCount; ++i) placePiece(i);
    }

    // Each piece is in exactly one place: waiting (loose sprite shown), home (placed
    // sprite shown) or under the dragging finger.
    void expectNoPieceLost(const std::string& when) {
        PuzzleView* p = current();
        if (!p) return;
        for (int i = 1; i <= p->pieceCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const int places = (p->itemSprite[k]->isVisible() ? 1 : 0) + (p->partSprite[k]->isVisible() ? 1 : 0) +
                               (p->isDragging && p->selectedPiece == i ? 1 : 0);
            EXPECT_EQ(places, 1) << "piece " << i << " " << when;
        }
        EXPECT_EQ(p->dragSprite->isVisible(), p->isDragging) << when;
    }

    std::size_t traceMark() { return engine().trace().events().size(); }

    std::vector<std::string> scenesSince(std::size_t from) {
        std::vector<std::string> names;
        const auto& events = engine().trace().events();
        for (std::size_t n = from; n < events.size(); ++n)
            if (events[n].ev == "scene") names.push_back(events[n].text("name"));
        return names;
    }

    std::vector<std::string> effectsSince(std::size_t from) {
        std::vector<std::string> files;
        const auto& events = engine().trace().events();
        for (std::size_t n = from; n < events.size(); ++n)
            if (events[n].ev == "sound" && events[n].text("op") == "effect") files.push_back(events[n].text("file"));
        return files;
    }

    // The game's own writes and flushes (those of the test's store seeding excluded).
    std::vector<StoreEvent> storeSince(std::size_t from) {
        std::vector<StoreEvent> out;
        const auto& events = engine().trace().events();
        for (std::size_t n = from; n < events.size(); ++n) {
            const auto& e = events[n];
            if (e.ev != "store" || e.text("by") == "script") continue;
            StoreEvent s{e.text("op"), e.text("key"), 0};
            if (s.op == "set") s.value = std::stol(e.text("value"));
            out.push_back(s);
        }
        return out;
    }

    // Frames the fade runs after a switch was asked for (0 for a direct switch); the
    // switch itself happens at the start of the next frame.
    int framesOfFade() {
        engine().frames(1);
        int n = 0;
        while (engine::director().isInFade() && n < 600) {
            engine().frames(1);
            ++n;
        }
        return n;
    }

    std::unique_ptr<test_support::GameHarness> harness_;
    PuzzleView* view = nullptr;
};

}  // namespace puzzle_test
