#pragma once
// A main menu on the headless engine with recording adverts and host bridge, and
// helpers to tap its buttons where they are drawn now.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/recording_audio_engine.h"
#include "engine/services.h"
#include "menu/main_screen.h"
#include "tests/levelmap/map_fixture.h"
#include "tests/levelmap/recording_ad_plugin.h"
#include "tests/menu/recording_host_bridge.h"
#include "tests/support/game_harness.h"

namespace test_support {

class MenuTest : public ::testing::Test {
protected:
    void open(HarnessOptions options = {}) {
        makeHarness(options);
        harness->startWith(&MainScreen::createScene);
        menu = eng().layerAs<MainScreen>();
        ASSERT_NE(menu, nullptr);
    }
    void makeHarness(HarnessOptions options = {}) {
        options.ads = &ads;
        options.bridge = &bridge;
        harness = std::make_unique<GameHarness>(options);
    }

    engine::headless::HeadlessEngine& eng() { return harness->engine(); }
    void tap(const engine::Node* node) { eng().tap(boxCentreOnCanvas(*node)); }
    // Lets the slide-ins finish.
    void settle() { eng().wait(1.1); }
    const std::vector<engine::headless::RecordingAudioEngine::Call>& audioCalls() {
        return dynamic_cast<engine::headless::RecordingAudioEngine&>(engine::audio()).calls();
    }
    std::string runningSceneName() {
        const auto names = sceneNames(eng().trace());
        return names.empty() ? std::string() : names.back();
    }

    RecordingAdPlugin ads;  // both outlive the harness, which holds them
    RecordingHostBridge bridge{{"callShare", "openURL"}};
    std::unique_ptr<GameHarness> harness;
    MainScreen* menu = nullptr;
};

}  // namespace test_support
