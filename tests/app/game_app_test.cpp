// The application object: launch sequence, window classification, lifecycle hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/recording_audio_engine.h"
#include "engine/services.h"
#include "game/game_app.h"
#include "tests/support/game_harness.h"

namespace {

using test_support::GameHarness;
using test_support::HarnessOptions;

// Notes what the launch had already done when the ad plugin was initialised.
class ProbeAds : public engine::NoAdPlugin {
public:
    void init() override {
        ++inits;
        sawDesignResolution = engine::director().hasDesignResolution();
        searchPathsAtInit = engine::files().searchPaths();
        frameIntervalAtInit = engine::director().frameInterval();
        sawScene = engine::director().runningScene() != nullptr;
    }
    int inits = 0;
    bool sawDesignResolution = true;
    std::vector<std::string> searchPathsAtInit;
    float frameIntervalAtInit = 0.0f;
    bool sawScene = true;
};

struct WindowCase {
    float width;
    float height;
    bool isIphone5;
    bool sharpPictures;  // at least 1.5 times the design size: the 2x folder is searched first
};

class LaunchTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LaunchTest, InitialisesAdsFirstThenClassifiesWindowAndRunsSplash) {
    const WindowCase c = GetParam();
    ProbeAds ads;
    GameHarness h(HarnessOptions{.windowPixels = {c.width, c.height}, .ads = &ads});
    engine::director().setFrameInterval(0.5f);
    engine::director().setSurfaceAttributes({0, 0, 0, 0, 0, 0});
    engine::files().addSearchPath("earlier");
    isIphone5 = !c.isIphone5;

    GameApp app;
    h->launch(app);

    // The ad plugin came before everything else the launch does.
    EXPECT_EQ(ads.inits, 1);
    EXPECT_FALSE(ads.sawDesignResolution);
    EXPECT_EQ(ads.searchPathsAtInit, std::vector<std::string>{"earlier"});
    EXPECT_EQ(ads.frameIntervalAtInit, 0.5f);
    EXPECT_FALSE(ads.sawScene);
    const auto adEvents = h->trace().ofKind("ads");
    ASSERT_FALSE(adEvents.empty());
    EXPECT_EQ(adEvents.front().text("op"), "init");

    // Read from the pixel size, before the canvas hid it behind 1024 x 768.
    EXPECT_EQ(isIphone5, c.isIphone5);

    // The music is asked to dip under every voice line, and under nothing else.
    const auto* audio = dynamic_cast<const engine::headless::RecordingAudioEngine*>(&engine::audio());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->duckPrefixes(), (std::vector<std::string>{"HbName_", "appriciate", "Try again"}));
    EXPECT_GT(audio->duckGain(), 0.0f);
    EXPECT_LT(audio->duckGain(), 0.6f);

    const engine::SurfaceAttributes& s = engine::director().surfaceAttributes();
    EXPECT_EQ((std::vector<int>{s.red, s.green, s.blue, s.alpha, s.depth, s.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(engine::director().frameInterval(), 0.016666668f);
    EXPECT_EQ(engine::files().searchPaths(), c.sharpPictures ? (std::vector<std::string>{"earlier", "res/2x", "res"})
                                                             : (std::vector<std::string>{"earlier", "res"}));
    EXPECT_TRUE(engine::director().hasDesignResolution());
    EXPECT_EQ(engine::director().windowSize(), (engine::Size{1024, 768}));
    // Exact fit: the canvas corners land on the window corners whatever the aspect.
    EXPECT_EQ(engine::director().canvasToPixel({1024, 0}), (engine::Vec2{c.width, c.height}));

    h->frames(1);
    const auto scenes = h->trace().ofKind("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].text("name"), "SplashScreen");
}

INSTANTIATE_TEST_SUITE_P(Windows, LaunchTest,
                         ::testing::Values(WindowCase{1024, 768, false, false}, WindowCase{2048, 1536, false, true},
                                           WindowCase{1280, 800, true, false}, WindowCase{768, 1024, true, false},
                                           WindowCase{2048, 1535, true, true}, WindowCase{1536, 1151, true, false}));

struct LifecycleCase {
    bool soundOn;
    float volumeAfterReturn;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

// Volume calls as "effects=0" / "music=1", in order, from a trace position on.
std::vector<std::string> volumeCalls(GameHarness& h, std::size_t from) {
    std::vector<std::string> out;
    const auto& events = h->trace().events();
    for (std::size_t n = from; n < events.size(); ++n) {
        const auto& e = events[n];
        if (e.ev != "sound") continue;
        const std::string op = e.text("op");
        if (op == "volume") {
            const bool music = e.find("music") != nullptr;
            const float value = std::stof(e.text(music ? "music" : "effects"));
            out.push_back(std::string(music ? "music=" : "effects=") + std::to_string(static_cast<int>(value)));
        } else {
            out.push_back(op);
        }
    }
    return out;
}

TEST_P(LifecycleTest, BackgroundSilencesAndForegroundRestoresOnlyWithSoundOn) {
    GameHarness h;
    GameApp app;
    h->launch(app);
    h->wait(1.0);  // on to the main menu, whose set-up may touch the volumes
    isMusic = GetParam().soundOn;
    if (!isMusic) {
        engine::audio().setEffectsVolume(0.0f);
        engine::audio().setBackgroundMusicVolume(0.0f);
    }

    std::size_t mark = h->trace().events().size();
    h->background();
    EXPECT_FALSE(engine::director().isAnimating());
    EXPECT_TRUE(engine::director().isPaused());
    EXPECT_EQ(engine::audio().effectsVolume(), 0.0f);
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
    // Silenced, not stopped: no music call, effects volume first.
    EXPECT_EQ(volumeCalls(h, mark), (std::vector<std::string>{"effects=0", "music=0"}));

    h->wait(3.0);
    mark = h->trace().events().size();
    h->foreground();
    EXPECT_TRUE(engine::director().isAnimating());
    EXPECT_FALSE(engine::director().isPaused());
    const float v = GetParam().volumeAfterReturn;
    EXPECT_EQ(engine::audio().effectsVolume(), v);
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), v);
    if (GetParam().soundOn) {
        EXPECT_EQ(volumeCalls(h, mark), (std::vector<std::string>{"effects=1", "music=1"}));
    } else {
        EXPECT_TRUE(volumeCalls(h, mark).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, LifecycleTest,
                         ::testing::Values(LifecycleCase{true, 1.0f}, LifecycleCase{false, 0.0f}));

TEST(BackgroundTest, NothingAdvancesWhileInTheBackground) {
    GameHarness h;
    GameApp app;
    h->launch(app);
    h->frames(1);
    h->background();
    h->wait(5.0);
    // The splash's half second has not run out: the frame loop was stopped.
    EXPECT_EQ(h->runningSceneName(), "SplashScreen");
    EXPECT_EQ(h->trace().ofKind("scene").size(), 1u);
}

}  // namespace
