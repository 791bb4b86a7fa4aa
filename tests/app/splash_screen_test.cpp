// The splash: half a second whatever the player does, then the main menu.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/render_sink.h"
#include "game/game_app.h"
#include "game/splash_screen.h"
#include "tests/support/game_harness.h"

namespace {

using test_support::GameHarness;

// One frame at 60 a second, the unit of the tolerances below.
constexpr double kFrame = 1.0 / 60.0;

// Time of the first scene event with that name, or -1.
double sceneTime(GameHarness& h, const std::string& name) {
    // Event times are the harness's clock and start at or above 0, so -1 cannot be mistaken for
    // one.
    for (const auto& e : h->trace().ofKind("scene"))
        if (e.text("name") == name) return e.t;
    return -1.0;
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct SplashInput {
    const char* name;
    // Called once a frame while the splash shows.
    std::function<void(engine::headless::HeadlessEngine&, int frame)> act;
};

class SplashInputTest : public ::testing::TestWithParam<SplashInput> {};

TEST_P(SplashInputTest, MainMenuFollowsHalfASecondAfterTheSplashStarts) {
    GameHarness h;
    GameApp app;
    h->launch(app);
    // The first frame has to run before the splash's scene event can be read.
    h->frames(1);
    const double start = sceneTime(h, "SplashScreen");
    ASSERT_GE(start, 0.0);

    // The limit of 60 frames is a second, twice the splash's time: if the menu never came, the
    // test would fail below instead of looping for ever.
    for (int f = 0; f < 60 && h->runningSceneName() == "SplashScreen"; ++f) {
        GetParam().act(h.engine(), f);
        h->frames(1);
    }
    // Room for a wrong second switch to show up in the count of scenes.
    h->frames(2);

    const auto scenes = h->trace().ofKind("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].text("name"), "MainScreen");
    // The switch can only fall on a frame, so two frames (about 0.033 s) are allowed, plus a
    // little for rounding.
    EXPECT_NEAR(scenes[1].t - start, 0.5, 2 * kFrame + 1e-9);
}

// The names of the pictures drawn into it that cover pixels.
class PictureNames final : public engine::RenderSink {
public:
    void drawPicture(const std::string& picture, engine::Size, const engine::Affine& world, bool, float,
                     bool) override {
        // A determinant of 0 means that the picture is squeezed to no area, for example by a scale
        // of 0, and nothing of it would be seen.
        if (world.determinant() != 0.0f) names.insert(picture);
    }
    void drawLabel(const engine::Label&, const engine::Affine&, float) override {}
    void drawParticles(const engine::ParticleSystem&, const engine::Affine&, float) override {}
    void drawBlackOverlay(float) override {}
    // A set, because neither the order of drawing nor a picture drawn twice matters to the
    // comparison.
    std::set<std::string> names;
};

// The menu follows without a fade: the splash names the pictures of the menu's first
// frame, so a window makes them ready while the splash shows. With the music off too.
TEST(SplashAhead, TheSplashNamesThePicturesOfTheMenusFirstFrame) {
    for (const bool music : {true, false}) {
        GameHarness h;
        GameApp app;
        // Set before the launch, so that the splash and the menu both see the same switch.
        isMusic = music;
        h->launch(app);
        h->frames(1);
        ASSERT_EQ(h->runningSceneName(), "SplashScreen");
        PictureNames ahead;
        engine::director().drawPreparedAhead(ahead);
        // Stops at the first frame on which the menu runs, so the drawing below is of that frame
        // and not of a later one.
        for (int f = 0; f < 60 && h->runningSceneName() == "SplashScreen"; ++f) h->frames(1);
        ASSERT_EQ(h->runningSceneName(), "MainScreen");
        PictureNames first;
        engine::director().draw(first);
        // Equal both ways: a menu picture the splash left out fails, and so does one it named for
        // nothing.
        EXPECT_EQ(ahead.names, first.names) << "music " << music;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SplashInputTest,
    ::testing::Values(
        SplashInput{"nothing", [](engine::headless::HeadlessEngine&, int) {}},
        SplashInput{"taps_everywhere",
                    [](engine::headless::HeadlessEngine& e, int f) {
                        // The factors scatter the taps over the canvas, and the remainders keep
                        // them on it: frame 11 gives 1067 % 1024 = 43 across and 671 up.
                        e.down({static_cast<float>((f * 97) % 1024), static_cast<float>((f * 61) % 768)});
                        e.up({static_cast<float>((f * 97) % 1024), static_cast<float>((f * 61) % 768)});
                    }},
        SplashInput{"back_key", [](engine::headless::HeadlessEngine& e, int) { e.keyBack(); }},
        SplashInput{"several_fingers",
                    [](engine::headless::HeadlessEngine& e, int f) {
                        e.down({100.0f + f, 100.0f}, 1);
                        e.down({900.0f, 700.0f - f}, 2);
                        e.move({512.0f, 384.0f}, 1);
                        // The second finger is cancelled on odd frames only. After an even frame
                        // it is still down when the next frame presses it again.
                        if (f % 2) e.cancel(2);
                        e.up({512.0f, 384.0f}, 1);
                    }},
        SplashInput{"off_canvas",
                    [](engine::headless::HeadlessEngine& e, int) {
                        e.down({-50.0f, 2000.0f});
                        e.up({5000.0f, -3.0f});
                    }}),
    [](const ::testing::TestParamInfo<SplashInput>& info) { return std::string(info.param.name); });

TEST(SplashTest, ATripToTheBackgroundDelaysTheSwitchUntilTheReturn) {
    GameHarness h;
    GameApp app;
    h->launch(app);
    h->frames(1);
    const double start = sceneTime(h, "SplashScreen");
    h->wait(0.2);
    h->background();
    // Far longer than the splash lasts, so a timer that kept running in the background would show
    // the menu here.
    h->wait(10.0);
    EXPECT_EQ(h->runningSceneName(), "SplashScreen");

    h->foreground();
    const double back = h->now();
    h->wait(0.5);
    const double menu = sceneTime(h, "MainScreen");
    ASSERT_GE(menu, 0.0);
    // The 0.2 s shown before the trip count; the remaining 0.3 s run after the return.
    EXPECT_GT(start, 0.0);
    // 0.5 - 0.2 = 0.3 s are left. Three frames of tolerance cover the rounding to whole frames of
    // both the wait before the trip and the switch after it.
    EXPECT_NEAR(menu - back, 0.3, 3 * kFrame + 1e-9);
}

TEST(SplashTest, ShowsItsPictureAtTheCentreAndOnlyRecordsTouches) {
    GameHarness h;
    GameApp app;
    h->launch(app);
    h->frames(1);
    auto* splash = h->layerAs<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splashSprite, nullptr);
    EXPECT_EQ(splash->splashSprite->picture(), "SplashScreen.png");
    EXPECT_EQ(splash->splashSprite->position(), (engine::Vec2{512, 384}));
    EXPECT_EQ(splash->splashSprite->scaleX(), 1.0f);
    EXPECT_EQ(splash->splashSprite->scaleY(), 1.0f);
    EXPECT_EQ(splash->splashSprite->zOrder(), 0);
    EXPECT_EQ(splash->touchPosition, (engine::Vec2{0, 0}));

    h->down({10, 20});
    EXPECT_EQ(splash->touchPosition, (engine::Vec2{10, 20}));
    h->move({30, 40});
    EXPECT_EQ(splash->touchPosition, (engine::Vec2{30, 40}));
    h->up({50, 60});
    EXPECT_EQ(splash->touchPosition, (engine::Vec2{50, 60}));
    h->down({70, 80});
    h->cancel();
    // A cancel brings no position of its own, so that of the last press stays.
    EXPECT_EQ(splash->touchPosition, (engine::Vec2{70, 80}));
    // None of these touches may cut the splash short.
    EXPECT_EQ(h->runningSceneName(), "SplashScreen");
}

}  // namespace
