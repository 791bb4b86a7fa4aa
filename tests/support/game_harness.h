#pragma once
// Scenario-test harness: the real game on the headless engine, with the generated
// res/ of the build, a fresh data directory and fresh globals for every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "tests/support/temp_dir.h"

namespace test_support {

struct HarnessOptions {
    engine::Size windowPixels{1024, 768};
    std::uint64_t seed = 1;
    engine::AdPlugin* ads = nullptr;
    engine::HostBridge* bridge = nullptr;
    // A data directory of the test's own (empty: a fresh one).
    std::string dataDir{};
    // Real pictures and shots (both null: the null decoder, shots fail).
    engine::AssetDecoder* decoder = nullptr;
    engine::headless::ShotRenderer renderShot = {};
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions o = {}) {
        resetGlobals();
        engine::headless::HeadlessOptions options;
        options.windowPixels = o.windowPixels;
        options.assetsRoot = HO_RES_ROOT;
        options.dataDir = o.dataDir.empty() ? data_.str() : o.dataDir;
        options.seed = o.seed;
        options.ads = o.ads;
        options.bridge = o.bridge;
        options.decoder = o.decoder;
        options.renderShot = o.renderShot;
        engine_ = std::make_unique<engine::headless::HeadlessEngine>(options);
    }

    // Does what the app's launch does for the canvas: "res" on the search path and the
    // 1024 x 768 design resolution. Done once; startWith calls it.
    void prepareCanvas() {
        if (canvasReady_) return;
        engine::files().addSearchPath("res");
        engine::director().setDesignResolution({1024, 768},
                                               engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
        canvasReady_ = true;
    }

    // Prepares the canvas, then builds the first scene with `factory` (so the scene sees
    // the design window and finds its pictures) and runs one frame: the scene is running.
    template <class Factory>
        requires std::is_invocable_r_v<std::unique_ptr<engine::Scene>, Factory>
    void startWith(Factory factory) {
        prepareCanvas();
        engine::director().runWithScene(factory());
        engine_->frames(1);
    }

    engine::headless::HeadlessEngine& engine() { return *engine_; }
    engine::headless::HeadlessEngine* operator->() { return engine_.get(); }
    const TempDir& dataDir() const { return data_; }

    // The first node named `name` in the running scene, depth first; null when none.
    static const engine::Node* findNamed(const engine::Node& from, const std::string& name) {
        if (from.name() == name) return &from;
        for (const auto& child : from.children())
            if (const engine::Node* found = findNamed(*child, name)) return found;
        return nullptr;
    }

private:
    TempDir data_;
    bool canvasReady_ = false;
    std::unique_ptr<engine::headless::HeadlessEngine> engine_;
};

}  // namespace test_support
