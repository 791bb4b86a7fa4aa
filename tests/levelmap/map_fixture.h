#pragma once
// A level map on the headless engine, opened with a chosen stored "CompleteLevel",
// and small helpers to tap its nodes where they are drawn.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/trace.h"
#include "engine/node.h"
#include "engine/services.h"
#include "levelmap/level_screen.h"
#include "tests/levelmap/recording_ad_plugin.h"
#include "tests/support/game_harness.h"

namespace test_support {

// Centre of a node's box, on the canvas.
inline engine::Vec2 boxCentreOnCanvas(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 mid{box.midX(), box.midY()};
    return node.parent() ? node.parent()->convertToWorldSpace(mid) : mid;
}

// True when a canvas point lies in the node's (non-empty) box.
inline bool boxHolds(const engine::Node& node, engine::Vec2 canvasPoint) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 p = node.parent() ? node.parent()->convertToNodeSpace(canvasPoint) : canvasPoint;
    return box.width > 0 && box.height > 0 && box.contains(p);
}

inline std::vector<std::string> sceneNames(const engine::headless::Trace& trace) {
    std::vector<std::string> names;
    for (const auto& e : trace.ofKind("scene")) names.push_back(e.text("name"));
    return names;
}

class MapTest : public ::testing::Test {
protected:
    void open(std::optional<int> stored, HarnessOptions options = {}) {
        options.ads = &ads;
        harness = std::make_unique<GameHarness>(options);
        if (stored) engine::store().setInteger(kCompleteLevelKey, *stored);
        harness->startWith(&LevelScreen::createScene);
        map = eng().layerAs<LevelScreen>();
        ASSERT_NE(map, nullptr);
    }

    engine::headless::HeadlessEngine& eng() { return harness->engine(); }
    void tap(const engine::Node* node) { eng().tap(boxCentreOnCanvas(*node)); }
    bool inPageView() const { return map->mapLayer->scale() == 1.0f && map->levelLayer->scale() == 0.0f; }
    bool inLevelView() const { return map->mapLayer->scale() == 0.0f && map->levelLayer->scale() == 1.0f; }
    bool locked() const { return map->backgroundSprite->numberOfRunningActions() > 0; }
    // Lets the 0.6 s input lock run out.
    void waitOutLock() { eng().wait(0.7); }
    std::string runningSceneName() {
        const auto names = sceneNames(eng().trace());
        return names.empty() ? std::string() : names.back();
    }

    RecordingAdPlugin ads;  // outlives the harness, which holds it
    std::unique_ptr<GameHarness> harness;
    LevelScreen* map = nullptr;
};

}  // namespace test_support
