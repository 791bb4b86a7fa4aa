// The host bridge's two methods go through the parental gate: only its whole code
// shares or opens the page; a wrong key pauses it, the close button and the back key
// stop there, random taps pass it almost never, and the game gets no input while the
// gate is up.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/parental_gate.h"
#include "desktop/desktop_bridge.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "sdl_fixture.h"

namespace {

// The running scene's layer; it counts whatever input reaches it.
class CountingLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        listenToTouches();
        listenToKeys();
        return true;
    }
    // Returning true claims the touch, after it has been counted.
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        return true;
    }
    void onKeyReleased(engine::KeyCode) override { ++keys; }
    int touches = 0;
    int keys = 0;
};

// One action that got through the gate, as the bridge's hook reported it; an empty list means
// nothing went through.
struct Done {
    HostAction action;
    std::string detail;
};

class ParentalGateTest : public sdl_test::EngineTest {
protected:
    // Also called a second time by a test that resets the director: it builds a new canvas and
    // scene while the bridge and the recorded actions stay as they were.
    void SetUp() override {
        EngineTest::SetUp();
        useCanvas();
        auto scene = engine::Scene::create();
        // The scene owns the layer, so this pointer ends with the scene.
        game_ = scene->add(engine::create<CountingLayer>());
        engine::director().runWithScene(std::move(scene));
        frames(1);
        bridge_.setActionHook([this](HostAction a, const std::string& d) { done_.push_back({a, d}); });
    }

    // Calls the method as the main menu does and returns the gate it put up.
    ParentalGate* call(const std::string& method) {
        // The signature is in JNI notation: no arguments, no result.
        const engine::HostMethodRef ref = bridge_.findStaticMethod("org/example/HostActivity", method, "()V");
        EXPECT_TRUE(ref) << method;
        bridge_.callStaticVoidMethod(ref);
        bridge_.releaseClassRef(ref);
        // If a gate was already up, this is that earlier gate and not a new one.
        return bridge_.gate();
    }

    // Taps the first `count` digits of the gate's code.
    void tapCode(ParentalGate& gate, int count = ParentalGate::kCodeLength) {
        // Taken as a copy, because the last right digit closes the gate while the loop is still
        // running.
        const auto code = gate.code();
        for (int i = 0; i < count; ++i) tapCanvas(gate.keyCentre(code[i]));
    }
    // One more than the digit now due, with 9 wrapping to 0, so it can never be the right one.
    // Fewer than all digits may have been tapped, or the index runs past the code.
    static int wrongDigit(const ParentalGate& gate) { return (gate.code()[gate.digitsTapped()] + 1) % 10; }

    DesktopBridge bridge_{BridgeSettings{"https://share.example/page", "https://store.example/app"}, true};
    CountingLayer* game_ = nullptr;
    std::vector<Done> done_;
};

TEST_F(ParentalGateTest, OnlyTheWholeCodeGoesOn) {
    struct Case {
        const char* method;
        HostAction action;
        std::string detail;
    };
    // Sharing passes on a sentence that ends in the address; opening the page passes on the
    // address alone.
    const Case cases[] = {
        {"callShare", HostAction::HostAction_Share, "Come and find the hidden objects with me! https://share.example/page"},
        {"openURL", HostAction::HostAction_OpenUrl, "https://store.example/app"},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(c.method) + ", seed " + std::to_string(seed));
            done_.clear();
            // Seeded before the call because the code is drawn when the gate is put up.
            engine::random().seed(seed);
            ParentalGate* gate = call(c.method);
            ASSERT_NE(gate, nullptr);
            // The set drops repeats, so a size of 4 proves that no digit occurs twice.
            const std::set<int> digits(gate->code().begin(), gate->code().end());
            EXPECT_EQ(digits.size(), 4u) << "four different digits";

            // Three of four, then the back key: nothing.
            tapCode(*gate, 3);
            EXPECT_EQ(gate->digitsTapped(), 3);
            engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
            EXPECT_EQ(bridge_.gate(), nullptr);

            // A wrong last key: the gate stays, waits, and asks a new code.
            gate = call(c.method);
            tapCode(*gate, 3);
            // Three digits are in, so this is one more than the fourth; the three right ones must
            // not be kept.
            tapCanvas(gate->keyCentre(wrongDigit(*gate)));
            EXPECT_EQ(bridge_.gate(), gate);
            EXPECT_TRUE(gate->isWaiting());
            EXPECT_EQ(gate->digitsTapped(), 0);
            EXPECT_TRUE(done_.empty()) << "a wrong key went through";
            // Frames run at 60 a second; the extra one carries the clock past the end of the
            // pause.
            frames(static_cast<int>(ParentalGate::kWrongPauseSeconds * 60) + 1);

            // The code is read afresh here, since the wrong key replaced the earlier one.
            tapCode(*gate);
            EXPECT_EQ(bridge_.gate(), nullptr);
            // Exactly one entry: neither the back key nor the wrong key added anything in this
            // round.
            ASSERT_EQ(done_.size(), 1u);
            EXPECT_EQ(done_[0].action, c.action);
            EXPECT_EQ(done_[0].detail, c.detail);
            // 200 frames are about 3.3 s, longer than the notice's 2.5 s, so the next round starts
            // with no overlay.
            frames(200);  // the share notice fades
            ASSERT_FALSE(engine::director().hasOverlay());
        }
    }
    EXPECT_EQ(game_->touches, 0);
}

TEST_F(ParentalGateTest, TheCodeIsWrittenInWordsAndComesFromTheSeed) {
    engine::random().seed(7);
    ParentalGate* gate = call("openURL");
    // A copy, needed after the back key below has closed this gate.
    const auto first = gate->code();
    static const char* const words[] = {"zero", "one", "two", "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    std::string expected;
    // The digit is the index into the words, and the comma goes before each word but the first: 3
    // then 0 gives "three, zero".
    for (int i = 0; i < ParentalGate::kCodeLength; ++i) expected += (i ? ", " : "") + std::string(words[first[i]]);
    EXPECT_EQ(gate->codeInWords(), expected);
    engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
    engine::random().seed(7);
    EXPECT_EQ(call("openURL")->code(), first);
}

TEST_F(ParentalGateTest, AWrongKeyDimsTheKeypadForAFewSeconds) {
    ParentalGate* gate = call("callShare");
    tapCanvas(gate->keyCentre(wrongDigit(*gate)));
    ASSERT_TRUE(gate->isWaiting());
    // The new code, tapped during the pause, counts for nothing.
    tapCode(*gate);
    EXPECT_EQ(gate->digitsTapped(), 0);
    EXPECT_EQ(bridge_.gate(), gate);
    // Stops two frames short of the end, where the gate must still wait; three more frames end one
    // past it.
    frames(static_cast<int>(ParentalGate::kWrongPauseSeconds * 60) - 2);
    EXPECT_TRUE(gate->isWaiting());
    frames(3);
    EXPECT_FALSE(gate->isWaiting());
    tapCode(*gate);
    EXPECT_EQ(done_.size(), 1u);
}

// A child tapping anywhere on the gate, or always on the same key, as many times as it
// likes: random taps pass at most once in a thousand tries and no key is the right one
// more often than another.
TEST_F(ParentalGateTest, RandomTapsAlmostNeverPassAndNoKeyIsFavoured) {
    constexpr int kTries = 20000;
    // A fixed seed repeats the same sequence of tap positions on each run.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> x(162, 862), y(134, 634);  // the panel and a little more
    std::array<int, 10> firstDigit{};
    int passes = 0;
    for (int t = 0; t < kTries; ++t) {
        const std::size_t before = done_.size();
        // The pointer is good only while the bridge still returns it, so the tapping loop compares
        // the two before it asks the gate whether it is waiting.
        ParentalGate* gate = call("openURL");
        ASSERT_NE(gate, nullptr);
        ++firstDigit[static_cast<std::size_t>(gate->code()[0])];
        // Until it passes, closes or pauses after a wrong key.
        for (int tap = 0; tap < 200 && bridge_.gate() == gate && !gate->isWaiting(); ++tap) tapCanvas({x(rng), y(rng)});
        if (done_.size() > before) ++passes;
        // A gate left paused must be closed, or the next call would return it again instead of
        // drawing a new code.
        if (bridge_.gate()) engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
        frames(1);
    }
    std::printf("[ figures  ] random taps passed the gate %d times in %d tries\n", passes, kTries);
    // One in a thousand without fractions: 20000 tries allow at most 20 passes.
    EXPECT_LE(passes * 1000, kTries);
    for (int digit = 0; digit < 10; ++digit) {
        // Each digit should come first about 2000 times in 20000; 400 either way is accepted.
        EXPECT_NEAR(firstDigit[static_cast<std::size_t>(digit)], kTries / 10, kTries / 50) << "digit " << digit;
    }

    // Always the same key never passes.
    for (int digit = 0; digit < 10; ++digit) {
        for (int t = 0; t < 50; ++t) {
            ParentalGate* gate = call("callShare");
            // The code's digits all differ, so the second tap on the same key is wrong at the
            // latest. The gate therefore stays up and the pointer stays good for all four taps.
            for (int tap = 0; tap < ParentalGate::kCodeLength; ++tap) tapCanvas(gate->keyCentre(digit));
            if (bridge_.gate()) engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
        }
    }
    // The list was never cleared, so it must still hold just the passes from the random taps.
    EXPECT_EQ(done_.size(), static_cast<std::size_t>(passes));
}

TEST_F(ParentalGateTest, CloseButtonAndBackKeyCloseTheGateAndGoNoFurther) {
    ParentalGate* gate = call("callShare");
    tapCanvas(gate->closeButtonCentre());
    EXPECT_EQ(bridge_.gate(), nullptr);

    call("openURL");
    engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
    EXPECT_EQ(bridge_.gate(), nullptr);
    EXPECT_FALSE(engine::director().hasOverlay());

    EXPECT_TRUE(done_.empty());
    EXPECT_EQ(game_->keys, 0) << "the back key that closed the gate reached the game";
    EXPECT_EQ(game_->touches, 0);
}

TEST_F(ParentalGateTest, TheGateTakesAllInputWhileItIsUp) {
    call("callShare");
    tapCanvas({20, 20});       // outside the panel
    tapCanvas({512, 384});     // on the panel, between the buttons
    tapCanvas({100, 700}, 3);  // a second finger
    engine::director().keyReleased(engine::KeyCode::KeyCode_Other);
    // Ten seconds of game time.
    frames(600);  // it does not time out either
    EXPECT_NE(bridge_.gate(), nullptr);
    EXPECT_EQ(game_->touches, 0);
    EXPECT_EQ(game_->keys, 0);
    EXPECT_TRUE(done_.empty());

    // A second call while it is up does not stack another gate.
    ParentalGate* up = bridge_.gate();
    call("openURL");
    EXPECT_EQ(bridge_.gate(), up);

    // The same spot is tapped again once the gate is gone; that it now counts shows the earlier
    // zero was the gate's doing.
    engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
    tapCanvas({20, 20});
    EXPECT_EQ(game_->touches, 1) << "the game gets its touches back";
}

TEST_F(ParentalGateTest, TheShareNoticeFadesAwayByItself) {
    ParentalGate* gate = call("callShare");
    tapCode(*gate);
    ASSERT_EQ(done_.size(), 1u);
    EXPECT_TRUE(engine::director().hasOverlay()) << "the notice";
    frames(60 * 2);
    EXPECT_TRUE(engine::director().hasOverlay()) << "still up at 2 s";
    // 120 + 31 = 151 frames, one past the 150 that make 2.5 s.
    frames(31);
    EXPECT_FALSE(engine::director().hasOverlay()) << "faded out after 2.5 s";
}

TEST_F(ParentalGateTest, OnlyTheTwoMethodsAreFound) {
    struct Case {
        const char* name;
        const char* signature;
        bool found;
    };
    // Name and signature must both match exactly, including upper and lower case.
    for (const Case c : {Case{"callShare", "()V", true}, Case{"openURL", "()V", true},
                         Case{"callShare", "(Ljava/lang/String;)V", false}, Case{"openURL", "()I", false},
                         Case{"exitGame", "()V", false}, Case{"", "", false}, Case{"callshare", "()V", false}}) {
        // This class name differs from the one the other tests use, and the methods are still
        // found: the class plays no part in the match.
        const engine::HostMethodRef ref = bridge_.findStaticMethod("any/Class", c.name, c.signature);
        EXPECT_EQ(static_cast<bool>(ref), c.found) << c.name << " " << c.signature;
        bridge_.callStaticVoidMethod(ref);  // a failed look-up called anyway does nothing
        if (!c.found) {
            EXPECT_EQ(bridge_.gate(), nullptr);
        }
        // Closes the gate that a found method put up, so the next case starts without one.
        engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
    }
    EXPECT_TRUE(done_.empty());
}

TEST_F(ParentalGateTest, ADestroyedGateIsForgottenByTheBridge) {
    call("callShare");
    engine::director().reset();
    EXPECT_EQ(bridge_.gate(), nullptr);
    // Same bridge, new scene: had it kept the old gate, the next call would count as a second one
    // and put up nothing new.
    SetUp();
    EXPECT_NE(call("openURL"), nullptr);
}

class BridgeSettingsTest : public sdl_test::EngineTest {
protected:
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    void writeConfig(const std::string& text) { std::ofstream(dir_.path() / "host.conf") << text; }
};

TEST_F(BridgeSettingsTest, OptionsThenTheConfigFileThenTheDefaults) {
    // The last field is the number of error lines the case must cause.
    struct Case {
        const char* what;
        std::optional<std::string> config;  // none: no file
        BridgeSettings options;
        BridgeSettings expected;
        int errors;
    };
    // Each address is settled on its own: in "options win" the share address comes from the
    // options and the rate address from the file. The bad-lines case has six faulty lines around
    // one good one. An oversized address leaves the earlier value standing, while an oversized
    // file is dropped whole, even its good first line.
    const Case cases[] = {
        {"nothing set", std::nullopt, {}, {kDefaultShareUrl, kDefaultRateUrl}, 0},
        {"file", "share_url=https://a.example/\n# comment\n\n  rate_url = http://b.example/r  \n", {},
         {"https://a.example/", "http://b.example/r"}, 0},
        {"options win", "share_url=https://a.example/\nrate_url=https://b.example/\n", {"https://o.example/", ""},
         {"https://o.example/", "https://b.example/"}, 0},
        {"bad lines skipped, good ones kept",
         "rate_url=file:///etc/passwd\nshare_url https://x.example\ncolour=red\nshare_url=https://c.example/\n"
         "rate_url=https://with space.example\nrate_url=javascript:alert(1)\nrate_url=https://\n",
         {}, {"https://c.example/", kDefaultRateUrl}, 6},
        {"windows line ends", "share_url=https://d.example/\r\nrate_url=https://e.example/\r\n", {},
         {"https://d.example/", "https://e.example/"}, 0},
        {"address longer than any browser keeps",
         "share_url=https://a.example/\nshare_url=https://" + std::string(3000, 'x') + "\n", {},
         {"https://a.example/", kDefaultRateUrl}, 1},
        {"file larger than a settings file can be",
         "share_url=https://a.example/\n#" + std::string(100'000, 'x') + "\n", {}, {kDefaultShareUrl, kDefaultRateUrl}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        // Removes the previous case's file, so a case without one really runs without one.
        std::filesystem::remove(dir_.path() / "host.conf");
        if (c.config) writeConfig(*c.config);
        const BridgeSettings s = loadBridgeSettings(dir_.str(), c.options);
        EXPECT_EQ(s.shareUrl, c.expected.shareUrl);
        EXPECT_EQ(s.rateUrl, c.expected.rateUrl);
        EXPECT_EQ(static_cast<int>(errors_.size()), c.errors);
        // Messages stay short even for the 3000-character address, so it cannot be quoted in full.
        for (const std::string& e : errors_) EXPECT_LT(e.size(), 400u) << e.substr(0, 400);
    }
}

TEST_F(BridgeSettingsTest, ABadLineIsReportedWithItsLineNumber) {
    writeConfig("share_url=https://a.example/\n\nrate_url=ftp://b.example/\n");
    loadBridgeSettings(dir_.str(), {});
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("host.conf:3:"), std::string::npos) << errors_[0];
}

TEST_F(BridgeSettingsTest, TheBridgeNeverUsesAnAddressThatIsNotAWebPage) {
    // These settings go straight to the constructor and not through loadBridgeSettings, so the
    // bridge must do its own check and fall back to the defaults.
    const DesktopBridge bridge(BridgeSettings{"file:///home", ""}, true);
    EXPECT_EQ(bridge.settings().shareUrl, kDefaultShareUrl);
    EXPECT_EQ(bridge.settings().rateUrl, kDefaultRateUrl);
}

}  // namespace
