/*
 * Drives an engine without a window through frames, touches, keys, sounds, store writes, ad and
 * bridge calls, then compares the outcome with exact frame counts, touch records and JSON lines.
 * The fixture's make() builds the engine, start() puts a scene up and runs the first frame, and a
 * test then acts through the engine or through global services such as engine::audio() and
 * engine::store(). Results come back from the engine's trace and from the running RecordingLayer.
 * The services are shared state that a new engine takes over and its destruction gives back. Time
 * is counted in frames of 1/60 s, so events read 0.017 right after start() and 0.000 where no
 * frame has run.
 */
#include "engine/headless/headless_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/action.h"
#include "engine/application.h"
#include "engine/file_store.h"
#include "engine/headless/recording_audio_engine.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "headless_fixture.h"
#include "json_reader.h"

namespace headless_test {
namespace {

using engine::headless::HeadlessEngine;
using engine::headless::HeadlessOptions;
using engine::headless::TraceEvent;

// Holds one engine at a time in engine_, empty until make() is called. Tests that need other
// options, such as a data directory, build local engines instead and leave engine_ empty.
class HeadlessEngineTest : public ::testing::Test {
protected:
    // The new engine is fully built before the assignment destroys the old one, so on a second
    // call both exist for a moment. Loops that want a clean start reset engine_ first. The plugin
    // and bridge are passed as plain pointers and stay the caller's property.
    void make(engine::Size window = {1024, 768}, engine::AdPlugin* ads = nullptr,
              engine::HostBridge* bridge = nullptr) {
        HeadlessOptions o;
        o.windowPixels = window;
        o.assetsRoot = assets_.root();
        o.ads = ads;
        o.bridge = bridge;
        engine_ = std::make_unique<HeadlessEngine>(o);
    }
    // Ends the engine with the test, so the global services are back to their defaults before the
    // next one begins.
    void TearDown() override { engine_.reset(); }

    // Looks the layer up in the running scene at each call. The pointer is not owned here and must
    // not be kept across a reset of engine_ or a change of scene.
    RecordingLayer* layer() { return engine_->layerAs<RecordingLayer>(); }
    // Returns a snapshot of the events whose "ev" field equals kind, oldest first. Events traced
    // later are not in it, so call it again after each further action.
    std::vector<TraceEvent> events(const char* kind) { return engine_->trace().ofKind(kind); }

    FixtureAssets assets_;
    std::unique_ptr<HeadlessEngine> engine_;
};

TEST_F(HeadlessEngineTest, ClockAdvancesExactlyOneSixtiethPerFrame) {
    make();
    start(*engine_, recordingScene("Fixture"));
    // start() has already run one frame; the 59 that follow make 60, which is 60 / 60.0 = 1.0
    // exactly. The strict comparison suits a time worked out from the frame count, since adding up
    // 1/60 sixty times would gather rounding error.
    EXPECT_EQ(engine_->frameCount(), 1);
    engine_->frames(59);
    EXPECT_EQ(engine_->now(), 1.0);
    // Rounded to whole frames: 0.508 s is 30.48 frames, 0.509 s is 30.54.
    engine_->wait(0.508);
    // 60 frames so far plus 30.48 rounded down to 30 gives 90; the next wait adds 30.54 rounded up
    // to 31, giving 121.
    EXPECT_EQ(engine_->frameCount(), 90);
    engine_->wait(0.509);
    EXPECT_EQ(engine_->frameCount(), 121);
    // A negative or zero wait runs no frame and leaves the clock where it was.
    engine_->wait(-1.0);
    engine_->wait(0.0);
    EXPECT_EQ(engine_->frameCount(), 121);
    // An hour later the clock is still on the exact frame time.
    engine_->wait(3600.0);
    EXPECT_EQ(engine_->frameCount(), 121 + 216000);
    EXPECT_DOUBLE_EQ(engine_->now(), (121.0 + 216000.0) / 60.0);
}

TEST_F(HeadlessEngineTest, EventsCarryTheFrameTime) {
    make();
    start(*engine_, recordingScene("Fixture"));
    // One frame from start() and 29 here make 30, so the log line is stamped 30 / 60 = 0.500,
    // written with three decimals.
    engine_->frames(29);
    engine::log().info("half a second in");
    const auto logs = events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].toJson(), R"({"t":0.500,"ev":"log","text":"half a second in"})");
}

TEST_F(HeadlessEngineTest, SceneEventNamesTheSceneLayer) {
    make();
    start(*engine_, recordingScene("SplashScreen"));
    // A replacement takes effect in the next frame, which is why one frame is run after each call.
    // Without it the second replacement would be asked for before the first scene had come up.
    engine::director().replaceScene(recordingScene(""));
    engine_->frames(1);
    engine::director().replaceScene(recordingScene("PlayArea"), 1.5f);
    engine_->frames(1);
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].text("name"), "SplashScreen");
    EXPECT_EQ(scenes[1].text("name"), "Layer");  // unnamed layers show their type
    // Entered through a fade: the event comes as the fade begins.
    EXPECT_EQ(scenes[2].text("name"), "PlayArea");
    // Frame 1 came from start(), frame 2 brought the unnamed scene and frame 3 began the fade. The
    // name reported is already the incoming scene's, although nearly all of the 1.5 s fade is
    // still to run.
    EXPECT_EQ(scenes[2].t, 3.0 / 60.0);
    EXPECT_EQ(engine_->runningSceneName(), "PlayArea");
}

TEST_F(HeadlessEngineTest, TouchesReachTheSceneAsCanvasPointsAtAnyWindowSize) {
    // The same canvas points go in for each window, among them one of another shape and one in
    // portrait. The layer must get them back unchanged, so any scaling to window pixels has to be
    // undone on the way; the tolerance of 1e-3 leaves room for float rounding.
    for (const engine::Size window : {engine::Size{1024, 768}, engine::Size{2048, 1536}, engine::Size{1280, 800},
                                      engine::Size{768, 1024}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        make(window);
        start(*engine_, recordingScene("Fixture"));
        // The last argument is the touch id. Two ids are used so that the record shows whether the
        // id travels with the touch: 2 for the full press, move and release, 0 for the cancelled
        // one.
        engine_->down({340.5f, 383.0f}, 2);
        engine_->move({10.0f, 758.0f}, 2);
        engine_->up({1000.0f, 5.0f}, 2);
        engine_->down({512.0f, 384.0f}, 0);
        engine_->cancel(0);
        const auto& t = layer()->touches;
        ASSERT_EQ(t.size(), 5u);
        const std::pair<char, engine::Vec2> want[] = {
            {'b', {340.5f, 383.0f}}, {'m', {10.0f, 758.0f}}, {'e', {1000.0f, 5.0f}}, {'b', {512.0f, 384.0f}},
            {'c', {0.0f, 0.0f}}};
        // Stops at four because the cancel is checked by its phase alone; the point listed for it
        // in the table is not compared.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(t[i].phase, want[i].first) << i;
            EXPECT_NEAR(t[i].at.x, want[i].second.x, 1e-3) << i;
            EXPECT_NEAR(t[i].at.y, want[i].second.y, 1e-3) << i;
        }
        EXPECT_EQ(t[4].phase, 'c');
        EXPECT_EQ(t[0].id, 2);
        EXPECT_EQ(t[3].id, 0);
        // Destroys the engine before the next window size is made, so the sizes do not overlap.
        // The reference t points into the layer and is dead from here on.
        engine_.reset();
    }
}

// A tap delivers its press and release within a single frame. A drag presses, moves once per frame
// and releases without spending a frame of its own on either end.
TEST_F(HeadlessEngineTest, TapTakesOneFrameAndDragMovesEveryFrameAlongTheLine) {
    make();
    start(*engine_, recordingScene("Fixture"));
    const long before = engine_->frameCount();
    engine_->tap({100, 200});
    EXPECT_EQ(engine_->frameCount(), before + 1);
    ASSERT_EQ(layer()->touches.size(), 2u);
    EXPECT_EQ(layer()->touches[0].phase, 'b');
    EXPECT_EQ(layer()->touches[1].phase, 'e');

    // Drops the tap's two touches so that the count below covers the drag alone.
    layer()->touches.clear();
    engine_->drag({100, 100}, {400, 700}, 0.1);  // six frames
    // One frame for the tap and 0.1 x 60 = 6 for the drag make 7. The touches number 8: one press,
    // six moves and one release.
    EXPECT_EQ(engine_->frameCount(), before + 7);
    const auto& t = layer()->touches;
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t.front().phase, 'b');
    EXPECT_NEAR(t.front().at.x, 100, 1e-3);
    // The line from (100, 100) to (400, 700) is cut into six equal steps of (50, 100). Move 3 is
    // therefore at (250, 400), and move 6 is already at the end point, where the release then
    // happens.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(t[i].phase, 'm');
        EXPECT_NEAR(t[i].at.x, 100 + 50 * i, 1e-3);
        EXPECT_NEAR(t[i].at.y, 100 + 100 * i, 1e-3);
    }
    EXPECT_EQ(t.back().phase, 'e');
    EXPECT_NEAR(t.back().at.x, 400, 1e-3);
    EXPECT_NEAR(t.back().at.y, 700, 1e-3);
}

TEST_F(HeadlessEngineTest, KeysGoThroughTheNormalPath) {
    make();
    start(*engine_, recordingScene("Fixture"));
    engine_->keyBack();
    engine_->key(engine::KeyCode::KeyCode_Other);
    ASSERT_EQ(layer()->keys.size(), 2u);
    // Compares the plain number, so renumbering the key codes would fail here even if the names
    // still matched.
    EXPECT_EQ(static_cast<int>(layer()->keys[0]), 6);
    EXPECT_EQ(layer()->keys[1], engine::KeyCode::KeyCode_Other);
}

// Ids count up from 1 and stopping a sound does not free its id: after 1 is stopped, the next
// effect gets 3. All calls fall in the same frame, so the lines share one time and only their
// order tells them apart.
TEST_F(HeadlessEngineTest, EverySoundCallIsTracedWithIdsNeverReused) {
    make();
    start(*engine_, recordingScene("Fixture"));
    engine::audio().playBackgroundMusic("BackgroundSound.mp3", true);
    const unsigned a = engine::audio().playEffect("Tap Button.mp3");
    const unsigned b = engine::audio().playEffect("Tap Button.mp3");
    engine::audio().stopEffect(a);
    const unsigned c = engine::audio().playEffect("Tap Button.mp3");
    engine::audio().setBackgroundMusicVolume(0.0f);
    // The volume is limited before it is stored and traced, so both effectsVolume() and the trace
    // line say 1, not the 2 that was asked for.
    engine::audio().setEffectsVolume(2.0f);  // clamped
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::audio().effectsVolume(), 1.0f);

    std::vector<std::string> lines;
    for (const TraceEvent& e : events("sound")) lines.push_back(e.toJson());
    // Whole lines are compared, which fixes the order of the fields and the way numbers are
    // written as well as the values. The music line has no path because its file was not found,
    // while the effects carry theirs.
    const std::vector<std::string> want = {
        R"({"t":0.017,"ev":"sound","op":"music","file":"BackgroundSound.mp3","loop":true})",
        R"({"t":0.017,"ev":"sound","op":"effect","file":"Tap Button.mp3","path":"Tap Button.mp3","id":1,"loop":false,"pitch":1,"pan":0,"gain":1})",
        R"({"t":0.017,"ev":"sound","op":"effect","file":"Tap Button.mp3","path":"Tap Button.mp3","id":2,"loop":false,"pitch":1,"pan":0,"gain":1})",
        R"({"t":0.017,"ev":"sound","op":"stop","id":1})",
        R"({"t":0.017,"ev":"sound","op":"effect","file":"Tap Button.mp3","path":"Tap Button.mp3","id":3,"loop":false,"pitch":1,"pan":0,"gain":1})",
        R"({"t":0.017,"ev":"sound","op":"volume","music":0})",
        R"({"t":0.017,"ev":"sound","op":"volume","effects":1})",
    };
    EXPECT_EQ(lines, want);
    // The music file is not in res/: reported once, by name, as the real backend would.
    const auto errors = events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text("text").find("BackgroundSound.mp3"), std::string::npos);
}

// A write made through storeSet() is flushed at once, and both events are marked "by":"script".
// The game's own writes carry no mark and are flushed only when it asks. Reading leaves no event,
// and a key that was never written reads as 0.
TEST_F(HeadlessEngineTest, StoreWritesAndFlushesAreTracedAndTheScriptsAreMarked) {
    make();
    start(*engine_, recordingScene("Fixture"));
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 0);
    EXPECT_TRUE(engine_->storeSet("CompleteLevel", 4));
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 4);
    engine::store().setInteger("CompleteLevel", 5);
    engine::store().flush();
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 5);

    std::vector<std::string> lines;
    for (const TraceEvent& e : events("store")) lines.push_back(e.toJson());
    const std::vector<std::string> want = {
        R"({"t":0.017,"ev":"store","op":"set","key":"CompleteLevel","value":4,"by":"script"})",
        R"({"t":0.017,"ev":"store","op":"flush","by":"script"})",
        R"({"t":0.017,"ev":"store","op":"set","key":"CompleteLevel","value":5})",
        R"({"t":0.017,"ev":"store","op":"flush"})",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(HeadlessEngineTest, TheStoreLivesInTheDataDirectoryAndItsProblemsAreErrorEvents) {
    // Three engines use this directory one after another: the first writes, the second reads the
    // value back from disk, and the third meets a damaged file. The inner scopes destroy each
    // engine before the next opens the store.
    test_support::TempDir data;
    {
        HeadlessOptions o;
        o.assetsRoot = assets_.root();
        o.dataDir = data.str();
        HeadlessEngine first(o);
        engine::store().setInteger("CompleteLevel", 6);
        engine::store().flush();
        EXPECT_TRUE(first.trace().ofKind("error").empty());
    }
    {
        HeadlessOptions o;
        o.dataDir = data.str();
        HeadlessEngine second(o);
        EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 6);
    }
    // The main file is made unreadable and the backup removed, so that nothing on disk still holds
    // the 6. Leaving the backup in place would give the third engine another source for the value.
    std::ofstream(data.path() / engine::kStoreFileName, std::ios::trunc) << "scribbled over";
    std::filesystem::remove(data.path() / engine::kStoreBackupName);
    HeadlessOptions o;
    o.dataDir = data.str();
    HeadlessEngine third(o);
    // A store that cannot be read behaves as an empty one: the key falls back to 0 and the engine
    // still comes up.
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 0);
    const auto errors = third.trace().ofKind("error");
    ASSERT_FALSE(errors.empty());
    // Time 0 shows that the problem is reported before any frame has run, and the text must name
    // the file concerned.
    EXPECT_EQ(errors[0].t, 0.0);
    EXPECT_NE(errors[0].text("text").find(engine::kStoreFileName), std::string::npos) << errors[0].text("text");
}

// A game listener that asks the plugin again from inside a callback.
class ReentrantListener : public engine::AdListener {
public:
    void adViewDidReceiveAd(const std::string& n) override { seen.push_back("receive " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override {
        seen.push_back("fail " + n);
        // Asks for a second placement only when "home" fails. With no plugin the failure arrives
        // inside cache() itself, so asking again after each failure would recurse without end.
        if (n == "home") engine::ads().cache("gameover");
    }
    void adViewWillPresentScreen(const std::string& n) override { seen.push_back("present " + n); }
    void adViewDidDismissScreen(const std::string& n) override { seen.push_back("dismiss " + n); }
    void adViewWillDismissScreen(const std::string& n) override { seen.push_back("willDismiss " + n); }
    void adViewWillLeaveApplication(const std::string& n) override { seen.push_back("leave " + n); }
    void reward(const std::string& n, const std::string&, double) override { seen.push_back("reward " + n); }
    std::vector<std::string> seen;
};

// With no plugin given, a cache request fails with "no fill" before the call returns, and show()
// brings no callback. No scene is started, so all times are 0.000.
TEST_F(HeadlessEngineTest, AdCallsAndCallbacksAreTracedInOrder) {
    make();
    ReentrantListener listener;
    engine::ads().init();
    engine::ads().setListener(&listener);
    engine::ads().cache("home");
    EXPECT_FALSE(engine::ads().isAvailable("home"));
    engine::ads().show("home");

    EXPECT_EQ(listener.seen, (std::vector<std::string>{"fail home", "fail gameover"}));
    std::vector<std::string> lines;
    for (const TraceEvent& e : events("ads")) lines.push_back(e.toJson());
    // The nested request shows the order of work: the callback for "home" is traced before the
    // listener hears of it, and the listener's request for "gameover" therefore comes after that
    // line and not before it.
    const std::vector<std::string> want = {
        R"({"t":0.000,"ev":"ads","op":"init"})",
        R"({"t":0.000,"ev":"ads","op":"listener","set":true})",
        R"({"t":0.000,"ev":"ads","op":"cache","placement":"home"})",
        R"({"t":0.000,"ev":"ads","op":"callback","name":"adViewDidFailToReceiveAdWithError","placement":"home","error":"no fill"})",
        R"({"t":0.000,"ev":"ads","op":"cache","placement":"gameover"})",
        R"({"t":0.000,"ev":"ads","op":"callback","name":"adViewDidFailToReceiveAdWithError","placement":"gameover","error":"no fill"})",
        R"({"t":0.000,"ev":"ads","op":"available","placement":"home","result":false})",
        R"({"t":0.000,"ev":"ads","op":"show","placement":"home"})",
    };
    EXPECT_EQ(lines, want);
}

// A plugin that fills every placement one frame after it is asked, like a network.
class OneFrameAds : public engine::AdPlugin {
public:
    void init() override {}
    void setListener(engine::AdListener* l) override { listener = l; }
    void cache(const std::string& name) override { pending.push_back(name); }
    void show(const std::string& name) override {
        if (listener) listener->adViewWillPresentScreen(name);
    }
    // Only the name filled last counts as available. After filling "home" and then "gameover",
    // "home" would be refused.
    bool isAvailable(const std::string& name) override { return name == loaded; }
    void update(float) override {
        for (const std::string& n : pending) {
            loaded = n;
            if (listener) listener->adViewDidReceiveAd(n);
        }
        pending.clear();
    }
    // Null until a listener is set and again once the engine has gone, so the callbacks check it
    // before use.
    engine::AdListener* listener = nullptr;
    std::vector<std::string> pending;
    std::string loaded;
};

TEST_F(HeadlessEngineTest, APluginsOwnCallbacksOnLaterFramesAreTracedToo) {
    OneFrameAds plugin;
    make({1024, 768}, &plugin);
    start(*engine_, recordingScene("Fixture"));
    ReentrantListener listener;
    engine::ads().setListener(&listener);
    engine::ads().cache("home");
    // Nothing may arrive from inside cache() with this plugin. The answer has to come with the
    // next frame, and the engine has to trace it although no ad call is being made at that moment.
    EXPECT_TRUE(listener.seen.empty());
    engine_->frames(1);
    EXPECT_EQ(listener.seen, std::vector<std::string>{"receive home"});
    EXPECT_TRUE(engine::ads().isAvailable("home"));
    const auto ads = events("ads");
    // The four are listener, cache, callback and available. The callback is stamped 0.033, or
    // 2/60: one frame from start() and one from frames(1).
    ASSERT_EQ(ads.size(), 4u);
    EXPECT_EQ(ads[2].toJson(),
              R"({"t":0.033,"ev":"ads","op":"callback","name":"adViewDidReceiveAd","placement":"home"})");
    EXPECT_EQ(ads[3].text("result"), "true");
    // The engine going away unhooks the plugin it wrapped.
    engine_.reset();
    EXPECT_EQ(plugin.listener, nullptr);
}

// Knows a single method, "callShare", and answers it with handle 7; any other name gets an empty
// reference, which counts as false in a condition. Class name and signature are ignored. The
// handles of calls and releases are kept so the pairing can be checked.
class OneMethodBridge : public engine::HostBridge {
public:
    engine::HostMethodRef findStaticMethod(const std::string&, const std::string& name,
                                           const std::string&) override {
        return name == "callShare" ? engine::HostMethodRef{7} : engine::HostMethodRef{};
    }
    void callStaticVoidMethod(const engine::HostMethodRef& m) override { called.push_back(m.handle); }
    void releaseClassRef(const engine::HostMethodRef& m) override { released.push_back(m.handle); }
    std::vector<int> called, released;
};

TEST_F(HeadlessEngineTest, BridgeLookUpsAreTracedWithWhetherTheyWereFound) {
    OneMethodBridge host;
    make({1024, 768}, nullptr, &host);
    for (const char* method : {"callShare", "openURL"}) {
        auto ref = engine::bridge().findStaticMethod("org/example/Host", method, "()V");
        // The reference is used only if it was found. "openURL" is not, so the bridge ends up with
        // one call and one release, both for handle 7.
        if (ref) {
            engine::bridge().callStaticVoidMethod(ref);
            engine::bridge().releaseClassRef(ref);
        }
    }
    EXPECT_EQ(host.called, std::vector<int>{7});
    EXPECT_EQ(host.released, std::vector<int>{7});
    const auto bridge = events("bridge");
    // Two events for two look-ups: calling the method and releasing the class reference add none
    // of this kind.
    ASSERT_EQ(bridge.size(), 2u);
    EXPECT_EQ(bridge[0].toJson(),
              R"({"t":0.000,"ev":"bridge","method":"callShare","found":true,"class":"org/example/Host","signature":"()V"})");
    EXPECT_EQ(bridge[1].text("method"), "openURL");
    EXPECT_EQ(bridge[1].text("found"), "false");
}

TEST_F(HeadlessEngineTest, WithoutAHostNoMethodIsFound) {
    make();
    // A missing bridge gives the same empty reference as an unknown method, so callers need one
    // check for both. The look-up is traced all the same.
    EXPECT_FALSE(engine::bridge().findStaticMethod("org/example/Host", "callShare", "()V"));
    ASSERT_EQ(events("bridge").size(), 1u);
    EXPECT_EQ(events("bridge")[0].text("found"), "false");
}

TEST_F(HeadlessEngineTest, LogInfoAndErrorLinesBecomeLogAndErrorEvents) {
    // No scene is needed for logging: the lines are caught as soon as the engine exists. An error
    // line goes to the "error" kind alone and does not also appear under "log".
    make();
    engine::log().info("x=12 y=34");
    engine::log().error("store: cannot write \"CompleteLevel\"");
    ASSERT_EQ(events("log").size(), 1u);
    EXPECT_EQ(events("log")[0].text("text"), "x=12 y=34");
    ASSERT_EQ(events("error").size(), 1u);
    // The quotes in the message must be escaped, or the trace line would not be valid JSON.
    EXPECT_EQ(events("error")[0].toJson(),
              R"({"t":0.000,"ev":"error","text":"store: cannot write \"CompleteLevel\""})");
}

// Records the order of the calls an application gets. It puts up its scene at launch, and it stops
// and restarts the animation itself when told of the background and the foreground.
class LifecycleApp : public engine::Application {
public:
    bool onLaunchFinished() override {
        calls.push_back("launch");
        engine::director().runWithScene(recordingScene("AppScene"));
        return true;
    }
    void initSurfaceAttributes() override { calls.push_back("surface"); }
    void onEnteredBackground() override {
        calls.push_back("background");
        engine::director().stopAnimation();
    }
    void onWillEnterForeground() override {
        calls.push_back("foreground");
        engine::director().startAnimation();
    }
    std::vector<std::string> calls;
};

TEST_F(HeadlessEngineTest, LaunchAndLifecycleReachTheApplicationAndTheTrace) {
    make();
    LifecycleApp app;
    engine_->launch(app);
    EXPECT_TRUE(events("scene").empty());  // the first scene starts with the next frame
    engine_->frames(1);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0].text("name"), "AppScene");
    engine_->background();
    engine_->frames(10);  // the clock goes on while the game is stopped
    engine_->foreground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"surface", "launch", "background", "foreground"}));
    // Launching runs no frame, so the background comes at frame 1, 1/60 = 0.017. Ten more frames
    // pass while the animation is stopped, which puts the foreground at 11/60 = 0.183.
    const auto life = events("lifecycle");
    ASSERT_EQ(life.size(), 2u);
    EXPECT_EQ(life[0].toJson(), R"({"t":0.017,"ev":"lifecycle","op":"background"})");
    EXPECT_EQ(life[1].toJson(), R"({"t":0.183,"ev":"lifecycle","op":"foreground"})");
}

TEST_F(HeadlessEngineTest, EndingTheDirectorWritesEndAndStopsTheClock) {
    make();
    start(*engine_, recordingScene("Fixture"));
    // Five frames are asked for after the end, yet the event is written once and carries the time
    // of the frame that start() ran.
    engine::director().end();
    engine_->frames(5);
    EXPECT_TRUE(engine_->ended());
    ASSERT_EQ(events("end").size(), 1u);
    EXPECT_EQ(events("end")[0].toJson(), R"({"t":0.017,"ev":"end"})");
    // The count is read after the end and not assumed. The wait of 2 s would otherwise add 120
    // frames.
    const long frozen = engine_->frameCount();
    engine_->wait(2.0);
    EXPECT_EQ(engine_->frameCount(), frozen);
}

TEST_F(HeadlessEngineTest, TreeListsEveryNodeWithItsFieldsInDrawingOrder) {
    make();
    auto layer = RecordingLayer::create("FixtureLayer");
    // The children are added out of drawing order on purpose: z 5 first, then -1, then two at 0. A
    // list in order of adding would put "top" first and fail below.
    auto* top = layer->add(engine::Sprite::create("missing.png"), 5);
    top->setName("top");
    top->setPosition(100, 200);
    top->setScale(2.0f, 0.5f);
    top->setRotation(90);
    top->setOpacity(150);
    top->setTag(11);
    top->setFlipX(true);
    // Long enough to be still running after the one frame of start(); a delay shorter than that
    // frame could be finished and no longer counted in "actions".
    top->runAction(engine::actions::delay(3.0f));
    auto* hidden = layer->add(engine::Sprite::create("missing.png"), -1);
    hidden->setVisible(false);
    auto* label = layer->add(engine::Label::create("0:59", "Marker Felt.ttf", 20), 0);
    label->setPosition(50, 60);
    auto* burst = layer->add(engine::ParticleSystem::create("burst.plist"), 0);
    // Stops the test here if the effect could not be made, since the next line uses the pointer.
    ASSERT_NE(burst, nullptr);
    burst->stop();
    // The scene takes the layer over, so the local variable is empty afterwards and the nodes are
    // looked at through the tree.
    start(*engine_, sceneWith(std::move(layer)));

    const auto tree = test_json::parse(engine_->treeJson());
    ASSERT_TRUE(tree.has_value()) << engine_->treeJson();
    EXPECT_EQ(tree->get("type")->text, "Scene");
    EXPECT_FALSE(tree->has("name"));  // only where set
    ASSERT_EQ(tree->get("children")->items.size(), 1u);
    const test_json::Value& l = tree->get("children")->items[0];
    EXPECT_EQ(l.get("type")->text, "Layer");
    EXPECT_EQ(l.get("name")->text, "FixtureLayer");
    const auto& kids = l.get("children")->items;
    ASSERT_EQ(kids.size(), 4u);
    // (z-order, order of adding): hidden (-1), label (0), burst (0), top (5).
    EXPECT_EQ(kids[0].get("visible")->boolean, false);
    EXPECT_EQ(kids[1].get("type")->text, "Label");
    EXPECT_EQ(kids[2].get("type")->text, "Particles");
    EXPECT_EQ(kids[3].get("name")->text, "top");

    const test_json::Value& s = kids[3];
    // Fixes both the set of fields and their order, so a field added to the tree output has to be
    // added here too. There is no "path" because missing.png was not found.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"type", "name", "file", "x", "y", "sx", "sy", "rot", "opacity",
                                                  "visible", "z", "tag", "actions", "box", "flipX", "children"}));
    EXPECT_EQ(s.get("type")->text, "Sprite");
    EXPECT_EQ(s.get("file")->text, "missing.png");
    // Numbers are compared as the text written in the JSON, so 100 must not turn into 100.0.
    EXPECT_EQ(s.get("x")->text, "100");
    EXPECT_EQ(s.get("y")->text, "200");
    EXPECT_EQ(s.get("sx")->text, "2");
    EXPECT_EQ(s.get("sy")->text, "0.5");
    EXPECT_EQ(s.get("rot")->text, "90");
    EXPECT_EQ(s.get("opacity")->text, "150");
    EXPECT_EQ(s.get("visible")->boolean, true);
    EXPECT_EQ(s.get("z")->text, "5");
    EXPECT_EQ(s.get("tag")->text, "11");
    EXPECT_EQ(s.get("actions")->text, "1");
    EXPECT_EQ(s.get("flipX")->boolean, true);
    // The 64 x 64 placeholder scaled (2, 0.5) and turned a quarter: 32 wide, 128 high.
    const auto& box = s.get("box")->items;
    ASSERT_EQ(box.size(), 4u);
    // The box is left, bottom, width and height around the centre (100, 200): 100 - 32/2 = 84 and
    // 200 - 128/2 = 136.
    EXPECT_NEAR(box[0].number, 84, 1e-3);
    EXPECT_NEAR(box[1].number, 136, 1e-3);
    EXPECT_NEAR(box[2].number, 32, 1e-3);
    EXPECT_NEAR(box[3].number, 128, 1e-3);

    const test_json::Value& text = kids[1];
    EXPECT_EQ(text.get("file")->text, "Marker Felt.ttf");
    EXPECT_EQ(text.get("text")->text, "0:59");
    // A node whose tag was never set reports -1.
    EXPECT_EQ(text.get("tag")->text, "-1");
    // Only particle nodes have this field. The stopped effect below still lists it, as false.
    EXPECT_FALSE(text.has("emitting"));
    EXPECT_EQ(kids[2].get("file")->text, "burst.plist");
    EXPECT_EQ(kids[2].get("emitting")->boolean, false);
    // The hidden sprite still has its box.
    EXPECT_NEAR(kids[0].get("box")->items[2].number, 64, 1e-3);
}

// A name is looked up in each search path in turn; `path` says where it was found
// (relative to res/), and a name found nowhere has no `path`.
TEST_F(HeadlessEngineTest, SoundAndTreeCarryThePathTheNameResolvedTo) {
    // Hello.mp3 exists in both folders and Common.mp3 only in the outer one. The first must
    // resolve to the "fr" copy and the second must fall through to res/ itself.
    std::filesystem::create_directories(std::filesystem::path(assets_.root()) / "res" / "fr");
    assets_.write("fr/Hello.mp3", "voice");
    assets_.write("Hello.mp3", "voice");
    assets_.write("Common.mp3", "voice");
    make();
    // Has to follow make(), because a new engine sets up the search paths afresh.
    engine::files().addSearchPath("res/fr");
    start(*engine_, recordingScene("Fixture"));
    struct Case {
        const char* file;
        const char* path;  // null: no path field
    };
    for (const Case& c : {Case{"Hello.mp3", "fr/Hello.mp3"}, Case{"Common.mp3", "Common.mp3"},
                          Case{"Nowhere.mp3", nullptr}}) {
        engine::audio().playEffect(c.file);
        engine::audio().playBackgroundMusic(c.file, true);
        // Each pass adds exactly two sound events, the effect and then the music, so the last two
        // belong to this case. That also holds for the file found nowhere, which is traced without
        // a path.
        for (const TraceEvent& e : {events("sound").end()[-2], events("sound").back()}) {
            EXPECT_EQ(e.text("file"), c.file);
            if (c.path) {
                EXPECT_EQ(e.text("path"), c.path) << e.toJson();
            } else {
                EXPECT_EQ(e.find("path"), nullptr) << e.toJson();
            }
        }
    }

    auto sprite = engine::Sprite::create("Hello.mp3");
    // A sprite is made even though the file holds no picture, so its node can show the name asked
    // for next to the path it led to.
    ASSERT_NE(sprite, nullptr);
    engine_->sceneLayer()->add(std::move(sprite));
    const auto tree = test_json::parse(engine_->treeJson());
    ASSERT_TRUE(tree.has_value());
    const test_json::Value& node = tree->get("children")->items[0].get("children")->items[0];
    EXPECT_EQ(node.get("file")->text, "Hello.mp3");
    EXPECT_EQ(node.get("path")->text, "fr/Hello.mp3");

    // A picture's path is the file actually found, its WebP copy included.
    assets_.write("fr/Scene.webp", "picture");
    engine_->sceneLayer()->add(engine::Sprite::create("Scene.png"));
    const auto withPicture = test_json::parse(engine_->treeJson());
    ASSERT_TRUE(withPicture.has_value());
    // Index 1, because this sprite was added after the first one at the same z-order.
    const test_json::Value& picture = withPicture->get("children")->items[0].get("children")->items[1];
    EXPECT_EQ(picture.get("file")->text, "Scene.png");
    EXPECT_EQ(picture.get("path")->text, "fr/Scene.webp");
}

TEST_F(HeadlessEngineTest, TreeIsNullBeforeAnySceneRuns) {
    make();
    // The text is the JSON word null, not an empty string, so a reader can still parse it. The
    // layer and the name have their own empty answers.
    EXPECT_EQ(engine_->treeJson(), "null");
    EXPECT_EQ(engine_->sceneLayer(), nullptr);
    EXPECT_EQ(engine_->runningSceneName(), "");
}

TEST_F(HeadlessEngineTest, ANewEngineMadeBeforeTheOldOneGoesKeepsEverythingItSetUp) {
    make({2048, 1536});
    start(*engine_, recordingScene("First"));
    make({1280, 800});  // the new engine is made, then the old one destroyed
    // The old engine's destructor runs after the new one has installed its services, so it must
    // not put the defaults back over them. Window size, audio, log and search paths are checked
    // for that.
    EXPECT_EQ(engine::director().framePixelSize(), (engine::Size{1280, 800}));
    EXPECT_NE(dynamic_cast<engine::headless::RecordingAudioEngine*>(&engine::audio()), nullptr);
    start(*engine_, recordingScene("Second"));
    engine::log().info("still traced");
    // Only "Second" is listed, as the trace belongs to the engine and the first scene went with
    // the old one.
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0].text("name"), "Second");
    EXPECT_EQ(events("log").size(), 1u);
    EXPECT_EQ(engine::files().searchPaths().size(), 1u);
}

TEST_F(HeadlessEngineTest, TheEngineGoingAwayRestoresEveryDefaultService) {
    make();
    start(*engine_, recordingScene("Fixture"));
    EXPECT_NE(dynamic_cast<engine::headless::RecordingAudioEngine*>(&engine::audio()), nullptr);
    engine::store().setInteger("CompleteLevel", 3);
    engine_.reset();
    // The audio service can still be called after the engine has gone; the failed cast shows that
    // it is a different one from the recording kind.
    EXPECT_EQ(dynamic_cast<engine::headless::RecordingAudioEngine*>(&engine::audio()), nullptr);
    EXPECT_EQ(engine::director().runningScene(), nullptr);
    EXPECT_TRUE(engine::files().searchPaths().empty());
    // A new engine is a new run: nothing of the last one's in-memory store is left.
    make();
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 0);
}

}  // namespace
}  // namespace headless_test
