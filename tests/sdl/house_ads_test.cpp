// The desktop's house adverts: a placement fills after the set game time, showing it
// covers the game and sends the app to the background, the close button is big and
// works from the first frame, closing brings the app back with the dismiss callbacks,
// no advert comes in the first two minutes or within three minutes of the last, and the
// listener may call into the plugin from inside every callback.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/house_ads.h"
#include "engine/ad_plugin.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "sdl_fixture.h"

namespace {

// Stops and restarts the frame loop as the game's application does.
class FakeApp : public engine::Application {
public:
    bool onLaunchFinished() override { return true; }
    void onEnteredBackground() override {
        ++backgrounds;
        engine::director().stopAnimation();
    }
    void onWillEnterForeground() override {
        ++foregrounds;
        engine::director().startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

// Records every callback; a reaction per "callback:placement" can call back in.
class RecordingListener : public engine::AdListener {
public:
    void adViewDidReceiveAd(const std::string& n) override { note("receive", n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override { note("fail", n); }
    void adViewWillPresentScreen(const std::string& n) override { note("present", n); }
    void adViewDidDismissScreen(const std::string& n) override { note("didDismiss", n); }
    void adViewWillDismissScreen(const std::string& n) override { note("willDismiss", n); }
    void adViewWillLeaveApplication(const std::string& n) override { note("leave", n); }
    void reward(const std::string& n, const std::string&, double) override { note("reward", n); }

    std::vector<std::string> calls;
    std::map<std::string, std::function<void()>> reactions;

private:
    void note(const std::string& what, const std::string& name) {
        const std::string call = what + ":" + name;
        calls.push_back(call);
        if (auto it = reactions.find(call); it != reactions.end()) it->second();
    }
};

class TouchCounter : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        listenToTouches();
        return true;
    }
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class HouseAdsTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useCanvas();
        auto scene = engine::Scene::create();
        game_ = scene->add(engine::create<TouchCounter>());
        engine::director().runWithScene(std::move(scene));
        ads_.init();
        ads_.setListener(&listener_);
        frames(1);
    }

    // Frames as a host runs them: the plugin, the overlays, then the game.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            ads_.update(1.0f / 60.0f);
            frames(1);
        }
    }

    // Requests a placement and runs until it has loaded.
    void load(const std::string& name) {
        ads_.cache(name);
        run(120);
        ASSERT_TRUE(ads_.isAvailable(name));
    }

    FakeApp app_;
    // Pacing off: these tests are about loading and showing (pacing has its own test).
    HouseAdPlugin ads_{&app_, 2.0f, HouseAdPacing{0.0, 0.0}};
    RecordingListener listener_;
    TouchCounter* game_ = nullptr;
};

TEST_F(HouseAdsTest, APlacementLoadsOnTheFrameThatReachesTheSetTime) {
    ads_.cache("home");
    ads_.cache("home");  // asked twice, loads once
    run(119);
    EXPECT_FALSE(ads_.isAvailable("home"));
    EXPECT_TRUE(listener_.calls.empty());
    run(1);
    EXPECT_TRUE(ads_.isAvailable("home"));
    EXPECT_EQ(listener_.calls, (std::vector<std::string>{"receive:home"}));
    EXPECT_FALSE(ads_.isAvailable("gameover"));
    run(600);
    EXPECT_EQ(listener_.calls.size(), 1u) << "a loaded placement is reported once";
}

TEST_F(HouseAdsTest, LoadingRunsOnGameTimeWhileTheGameIsInTheBackground) {
    app_.onEnteredBackground();
    ads_.cache("gameover");
    run(120);
    EXPECT_TRUE(ads_.isAvailable("gameover"));
}

TEST_F(HouseAdsTest, ShowingCoversTheGameUntilTheCloseButtonIsTapped) {
    load("home");
    listener_.calls.clear();
    ads_.show("home");
    EXPECT_EQ(listener_.calls, (std::vector<std::string>{"present:home"}));
    EXPECT_TRUE(ads_.isShowing());
    EXPECT_TRUE(engine::director().hasOverlay());
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_FALSE(engine::director().isAnimating()) << "the frame loop stops under the advert";
    EXPECT_FALSE(ads_.isAvailable("home")) << "a shown placement is used up";

    const engine::Vec2 close = ads_.closeButtonCentre();
    EXPECT_GT(close.x, 512.0f);
    EXPECT_GT(close.y, 384.0f) << "the close button sits at the top right";
    tapCanvas({100, 100});
    EXPECT_EQ(game_->touches, 0) << "the game got a touch through the advert";
    EXPECT_TRUE(ads_.isShowing()) << "only the close button closes it";
    tapCanvas(close);  // on the first frame
    EXPECT_FALSE(ads_.isShowing());
    EXPECT_FALSE(engine::director().hasOverlay());
    EXPECT_EQ(listener_.calls, (std::vector<std::string>{"present:home", "willDismiss:home", "didDismiss:home"}));
    EXPECT_EQ(app_.foregrounds, 1);
    EXPECT_TRUE(engine::director().isAnimating());
    EXPECT_EQ(game_->touches, 0);

    ads_.show("home");
    EXPECT_FALSE(ads_.isShowing()) << "shown again without being requested again";
}

TEST_F(HouseAdsTest, TheBackKeyClosesAnAdvertAtOnce) {
    load("gameover");
    ads_.show("gameover");
    ASSERT_TRUE(ads_.isShowing());
    engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
    EXPECT_FALSE(ads_.isShowing());
    EXPECT_EQ(app_.foregrounds, 1);
}

// At least 48 x 48 window pixels, inside the window and fully drawn, in every window.
TEST_F(HouseAdsTest, TheCloseButtonIsBigEnoughToHitInEveryWindow) {
    const engine::Size windows[] = {{1024, 768}, {800, 600}, {480, 320}, {320, 480}, {2560, 1440}};
    for (const engine::Size window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        engine::director().setFramePixelSize(window);
        load("home");
        ads_.show("home");
        ASSERT_TRUE(ads_.isShowing());
        const engine::Rect box = ads_.closeButtonBox();
        const engine::Vec2 a = engine::director().canvasToPixel({box.minX(), box.minY()});
        const engine::Vec2 b = engine::director().canvasToPixel({box.maxX(), box.maxY()});
        EXPECT_GE(std::fabs(b.x - a.x), 48.0f);
        EXPECT_GE(std::fabs(b.y - a.y), 48.0f);
        for (const engine::Vec2 p : {a, b}) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, window.width);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, window.height);
        }
        tapCanvas(ads_.closeButtonCentre());
        EXPECT_FALSE(ads_.isShowing());
    }
}

// The game asks for an advert at every menu and map visit; the plugin shows one only
// two minutes after launch and three minutes after the last one closed.
TEST_F(HouseAdsTest, NoAdvertInTheFirstTwoMinutesNorWithinThreeOfTheLast) {
    HouseAdPlugin paced(&app_);
    paced.setListener(&listener_);
    constexpr int kFps = 60;
    std::vector<double> shownAt;
    // A visit every 20 s for fifteen minutes, as a child going between menu and map.
    for (int second = 0; second <= 900; ++second) {
        if (second % 20 == 0) {
            paced.cache("home");
            paced.show("home");
            if (paced.isShowing()) {
                shownAt.push_back(second);
                tapCanvas(paced.closeButtonCentre());
            }
        }
        for (int f = 0; f < kFps; ++f) paced.update(1.0f / kFps);
    }
    std::string times;
    for (const double t : shownAt) times += std::to_string(static_cast<int>(t)) + " s ";
    std::printf("[ figures  ] house adverts shown at %s\n", times.c_str());
    ASSERT_EQ(shownAt.size(), 5u) << times;
    EXPECT_EQ(shownAt[0], 120.0) << "the first visit after two minutes";
    for (std::size_t i = 1; i < shownAt.size(); ++i) EXPECT_EQ(shownAt[i] - shownAt[i - 1], 180.0) << times;
}

TEST_F(HouseAdsTest, ShowingWhatIsNotLoadedShowsNothing) {
    ads_.show("home");
    ads_.cache("home");
    run(60);
    ads_.show("home");  // still loading
    EXPECT_FALSE(ads_.isShowing());
    EXPECT_EQ(app_.backgrounds, 0);
    EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(HouseAdsTest, TheListenerMayCallThePluginFromInsideItsCallbacks) {
    // As the game's listener does: show "home" once it loads, request "gameover" again.
    listener_.reactions["receive:home"] = [this] { ads_.show("home"); };
    listener_.reactions["receive:gameover"] = [this] { ads_.cache("gameover"); ads_.cache("extra"); };
    listener_.reactions["present:home"] = [this] { ads_.show("gameover"); ads_.setListener(&listener_); };
    listener_.reactions["didDismiss:home"] = [this] { ads_.show("gameover"); };
    ads_.cache("home");
    ads_.cache("gameover");
    run(120);  // both load on the same frame
    EXPECT_TRUE(ads_.isShowing());
    EXPECT_EQ(ads_.shownPlacement(), "home") << "a show from inside the present callback must not stack";
    EXPECT_TRUE(ads_.isAvailable("gameover"));

    tapCanvas(ads_.closeButtonCentre());
    EXPECT_TRUE(ads_.isShowing()) << "the dismiss callback showed the next advert";
    EXPECT_EQ(ads_.shownPlacement(), "gameover");
    run(120);  // "extra", requested from inside a callback, loads too
    EXPECT_TRUE(ads_.isAvailable("extra"));
    EXPECT_EQ(listener_.calls,
              (std::vector<std::string>{"receive:home", "present:home", "receive:gameover", "willDismiss:home",
                                        "didDismiss:home", "present:gameover", "receive:extra"}));
    EXPECT_EQ(app_.backgrounds, 2);
    EXPECT_EQ(app_.foregrounds, 1);
}

TEST_F(HouseAdsTest, AnAdvertDestroyedWithTheDirectorIsForgotten) {
    load("home");
    ads_.show("home");
    engine::director().reset();
    EXPECT_FALSE(ads_.isShowing());
    ads_.update(1.0f);  // nothing left to touch
    SetUp();
    load("home");
    ads_.show("home");
    EXPECT_TRUE(ads_.isShowing());
}

}  // namespace
