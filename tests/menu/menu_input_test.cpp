// Main menu buttons: play, the sound switch and its order of calls, share and rate
// through the host bridge, the locks, and boxes tested where the buttons are now.

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "game/game_app.h"
#include "tests/menu/menu_fixture.h"

namespace {

using Op = engine::headless::RecordingAudioEngine::Op;
using test_support::boxHolds;
using test_support::MenuTest;
using Calls = std::vector<std::string>;

// The host class that the share and rate look-ups name. The recording bridge writes a look-up as
// "find", class, method and signature, where ()V is the JNI form for no arguments and no result.
constexpr const char* kActivity = "org/hiddenobjects/game/GameActivity";

TEST_F(MenuTest, PlayBurstsSparklesAndOpensTheMapHalfASecondLaterWithoutAFade) {
    open();
    settle();
    // Opening the menu has already recorded the music and volume calls, so the tap is judged by
    // how much the list grows.
    const std::size_t before = audioCalls().size();
    tap(menu->playButton);
    EXPECT_EQ(menu->pendingAction, 1);
    EXPECT_TRUE(menu->sparkles->isEmitting());
    EXPECT_EQ(menu->sparkles->position(), menu->playButton->position());
    ASSERT_EQ(audioCalls().size(), before + 1);
    // A reference into the recorded list, so it is read before time moves on: a further call could
    // make the list reallocate.
    const auto& tapSound = audioCalls().back();
    EXPECT_EQ(tapSound.op, Op::Op_Effect);
    EXPECT_EQ(tapSound.file, "Tap Button.mp3");
    EXPECT_FALSE(tapSound.loop);
    EXPECT_EQ(tapSound.pitch, 1.0f);
    EXPECT_EQ(tapSound.pan, 0.0f);
    EXPECT_EQ(tapSound.gain, 1.0f);
    // Pressed: down to 0.9 of its scale.
    eng().wait(0.2);
    EXPECT_NEAR(menu->playButton->scaleX(), 0.9f, 0.02f);

    // 0.2 + 0.25 = 0.45 s after the tap the menu is still running, and at 0.55 s the map is. The
    // two checks close in on the 0.5 s delay from both sides.
    eng().wait(0.25);
    EXPECT_EQ(runningSceneName(), "MainScreen");
    eng().wait(0.1);
    EXPECT_EQ(runningSceneName(), "LevelScreen");
    EXPECT_FALSE(engine::director().isInFade());
}

// Same order of calls every time: tap sound, then music volume, then effects volume.
TEST_F(MenuTest, SoundSwitchOffThenOnInTheRightOrder) {
    open();
    settle();
    std::size_t mark = audioCalls().size();
    // Returns the calls made since it was last asked, then moves the mark to the end, so each
    // check sees only its own tap. Volumes go through std::to_string, which writes six decimals,
    // hence "0.000000".
    const auto since = [&] {
        Calls out;
        for (std::size_t i = mark; i < audioCalls().size(); ++i) {
            const auto& c = audioCalls()[i];
            if (c.op == Op::Op_Effect) out.push_back("effect " + c.file);
            if (c.op == Op::Op_MusicVolume) out.push_back("music " + std::to_string(c.volume));
            if (c.op == Op::Op_EffectsVolume) out.push_back("effects " + std::to_string(c.volume));
        }
        mark = audioCalls().size();
        return out;
    };

    tap(menu->soundButton);
    EXPECT_EQ(since(), (Calls{"effect Tap Button.mp3", "music 0.000000", "effects 0.000000"}));
    EXPECT_FALSE(isMusic);
    EXPECT_EQ(menu->soundButton->picture(), "Hb_SoundOff.png");
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::audio().effectsVolume(), 0.0f);
    EXPECT_GE(menu->soundButton->numberOfRunningActions(), 1) << "press pulse";

    eng().wait(0.5);
    tap(menu->soundButton);
    EXPECT_TRUE(since().empty()) << "locked for 1.0 s";
    EXPECT_FALSE(isMusic);

    // 0.5 + 0.6 = 1.1 s after the first press, but only 0.6 s after the ignored one. That this
    // press is accepted also shows that an ignored press does not start the lock again.
    eng().wait(0.6);
    tap(menu->soundButton);
    EXPECT_EQ(since(), (Calls{"music 1.000000", "effects 1.000000"})) << "no tap sound when turning on";
    EXPECT_TRUE(isMusic);
    EXPECT_EQ(menu->soundButton->picture(), "Hb_SoundOn.png");
    EXPECT_EQ(menu->pendingAction, 0) << "the switch has no delayed action";
}

// The grown-ups' music and effects levels are what the switch turns on, on opening the
// menu and on coming back to the foreground; the switch still silences both.
TEST_F(MenuTest, SoundSwitchTurnsOnTheGrownUpsLevelsAndStillMutesBoth) {
    makeHarness();
    // Levels are stored in tenths, so 3 becomes a volume of 0.3 and 7 becomes 0.7. They are
    // written before startWith because the menu applies them as it opens.
    eng().storeSet("MusicLevel", 3);
    eng().storeSet("EffectsLevel", 7);
    harness->startWith(&MainScreen::createScene);
    menu = eng().layerAs<MainScreen>();
    ASSERT_NE(menu, nullptr);
    // Music first, effects second. The two levels differ on purpose here, so swapping them would
    // fail the comparison.
    const auto volumes = [] {
        return std::pair{engine::audio().backgroundMusicVolume(), engine::audio().effectsVolume()};
    };
    EXPECT_EQ(volumes(), std::pair(0.3f, 0.7f));
    settle();
    tap(menu->soundButton);
    EXPECT_EQ(volumes(), std::pair(0.0f, 0.0f));
    eng().wait(1.1);
    tap(menu->soundButton);
    EXPECT_EQ(volumes(), std::pair(0.3f, 0.7f));

    // The app's callbacks are called directly, without the engine sending it to the background.
    // The switch was turned on again just above, so coming back restores both levels instead of
    // staying silent.
    GameApp app;
    app.onEnteredBackground();
    EXPECT_EQ(volumes(), std::pair(0.0f, 0.0f));
    app.onWillEnterForeground();
    EXPECT_EQ(volumes(), std::pair(0.3f, 0.7f));
}

TEST_F(MenuTest, ShareAndRateCallTheHostHalfASecondLaterAndStay) {
    open();
    settle();
    tap(menu->shareButton);
    EXPECT_EQ(menu->pendingAction, 2);
    eng().wait(0.4);
    EXPECT_TRUE(bridge.calls.empty());
    eng().wait(0.15);
    // A successful request leaves three words: the method is looked up, called, and its reference
    // released afterwards. When the look-up fails, only the "find" remains.
    EXPECT_EQ(bridge.calls, (Calls{std::string("find ") + kActivity + " callShare ()V", "call callShare",
                                   "release callShare"}));

    // Outlasts the 3.0 s lock that share set, so the rate press is accepted. The record is cleared
    // so that its three words stand alone.
    eng().wait(3.0);
    bridge.calls.clear();
    tap(menu->rateButton);
    EXPECT_EQ(menu->pendingAction, 3);
    eng().wait(0.6);
    EXPECT_EQ(bridge.calls,
              (Calls{std::string("find ") + kActivity + " openURL ()V", "call openURL", "release openURL"}));

    // Well past both delays, the scene list still holds just the first entry, so neither button
    // left the menu.
    eng().wait(5.0);
    EXPECT_EQ(test_support::sceneNames(eng().trace()), Calls{"MainScreen"});
    const auto traced = eng().trace().ofKind("bridge");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].text("method"), "callShare");
    EXPECT_EQ(traced[1].text("method"), "openURL");
}

TEST_F(MenuTest, HostWithoutTheMethodsMeansNothingHappens) {
    // The methods are taken away before the menu opens. Each press should then stop after its
    // look-up, with nothing called or released.
    bridge.setMethods({});
    open();
    settle();
    tap(menu->shareButton);
    // 3.1 s covers both the 0.5 s delay before the look-up and the 3.0 s lock, so the next press
    // is not ignored.
    eng().wait(3.1);
    tap(menu->rateButton);
    eng().wait(3.1);
    EXPECT_EQ(bridge.calls, (Calls{std::string("find ") + kActivity + " callShare ()V",
                                   std::string("find ") + kActivity + " openURL ()V"}));
    EXPECT_EQ(test_support::sceneNames(eng().trace()), Calls{"MainScreen"});
    // Still answering after the failed look-ups.
    tap(menu->soundButton);
    EXPECT_FALSE(isMusic);
}

// A first button to press and how long it then keeps the share, rate and sound buttons from
// answering.
struct LockCase {
    const char* label;
    engine::Sprite* MainScreen::*first;
    double lockSeconds;
};

class MenuLock : public MenuTest, public ::testing::WithParamInterface<LockCase> {};

// A second press inside the lock does nothing; just after it, it is accepted.
TEST_P(MenuLock, IgnoresPressesUntilTheLockRunsOut) {
    const LockCase c = GetParam();
    open();
    settle();
    tap(menu->*c.first);
    // Share leaves 2 here and it is still 2 after 2.9 s, so the value is not reset when its action
    // runs at 0.5 s. The sound switch leaves 0.
    const int pending = menu->pendingAction;
    const bool music = isMusic;
    const std::size_t sounds = audioCalls().size();

    // For share this is 2.9 s, and the wait further down makes it 3.05 s; for sound, 0.9 s and
    // 1.05 s. The lock is thus checked on both sides of its end.
    eng().wait(c.lockSeconds - 0.1);
    // An accepted press would show in at least one of the three checks below: share and rate set
    // pendingAction, and the switch flips isMusic. tap() works out each box afresh, as the buttons
    // may be rocking by now.
    for (auto* b : {menu->soundButton, menu->shareButton, menu->rateButton}) tap(b);
    EXPECT_EQ(menu->pendingAction, pending);
    EXPECT_EQ(isMusic, music);
    EXPECT_EQ(audioCalls().size(), sounds);

    eng().wait(0.15);
    tap(menu->rateButton);
    EXPECT_EQ(menu->pendingAction, 3);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuLock,
                         ::testing::Values(LockCase{"share", &MainScreen::shareButton, 3.0},
                                           LockCase{"rate", &MainScreen::rateButton, 3.0},
                                           LockCase{"sound", &MainScreen::soundButton, 1.0}),
                         [](const auto& info) { return std::string(info.param.label); });

// Play leaves after 0.5 s, so its 3.0 s lock shows only before that.
TEST_F(MenuTest, PlayLocksTheOtherButtons) {
    open();
    settle();
    tap(menu->playButton);
    eng().wait(0.3);
    for (auto* b : {menu->soundButton, menu->shareButton, menu->rateButton}) tap(b);
    EXPECT_EQ(menu->pendingAction, 1);
    EXPECT_TRUE(isMusic);
    EXPECT_TRUE(bridge.calls.empty());
}

// Half way through its slide the play button is near x = 1279, beyond the right edge of the 1024
// canvas, and a tap there must still count.
TEST_F(MenuTest, ButtonStillSlidingInIsPressedWhereItIsNow) {
    open();
    eng().wait(0.5);
    const engine::Vec2 now = menu->playButton->position();
    ASSERT_GT(now.x, 767.0f + 100.0f) << "still on its way";
    const engine::Vec2 rest{767, 255};
    // Skipped if the moving box already covers the resting place, since a tap there would then
    // rightly press the button.
    if (!boxHolds(*menu->playButton, rest)) {
        eng().tap(rest);
        EXPECT_EQ(menu->pendingAction, 0) << "the resting place is not the box yet";
    }
    tap(menu->playButton);
    EXPECT_EQ(menu->pendingAction, 1);
}

// A point inside the rocked (rotated) button's axis-aligned box, outside the box it
// had upright, and outside every other button's box.
std::optional<engine::Vec2> rockedOnlyPoint(MainScreen& m, engine::Sprite& button) {
    const engine::Rect box = button.boundingBox();
    const engine::Size size = button.contentSize();
    const engine::Vec2 c = button.position();
    // The size the sprite has without its rotation, centred on its position. The press pulse and
    // other scaling are taken in through scaleX and scaleY.
    const float halfW = size.width * button.scaleX() / 2, halfH = size.height * button.scaleY() / 2;
    const engine::Rect upright{c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
    // Moves each candidate a little inside the rotated box, so rounding at the edge cannot decide
    // the test. A 100 by 40 sprite turned 5 degrees has a box about 103.1 wide, so its side sticks
    // out by about 1.5 and a point 0.25 inside it is still clear of the upright box.
    const float e = 0.25f;
    // Tries the middles of the four edges first, then the four corners, and takes the first that
    // passes both tests.
    for (engine::Vec2 p : {engine::Vec2{box.maxX() - e, box.midY()}, engine::Vec2{box.minX() + e, box.midY()},
                           engine::Vec2{box.midX(), box.maxY() - e}, engine::Vec2{box.midX(), box.minY() + e},
                           engine::Vec2{box.maxX() - e, box.maxY() - e}, engine::Vec2{box.minX() + e, box.minY() + e},
                           engine::Vec2{box.maxX() - e, box.minY() + e}, engine::Vec2{box.minX() + e, box.maxY() - e}}) {
        if (upright.contains(p)) continue;
        bool other = false;
        for (auto* b : {m.playButton, m.soundButton, m.shareButton, m.rateButton})
            if (b != &button && b->boundingBox().contains(p)) other = true;
        if (!other) return p;
    }
    return std::nullopt;
}

// One rocking button and the moment to press it. Each has its own time because they do not reach
// the end of their swing together.
struct RockCase {
    const char* label;
    engine::Sprite* MainScreen::*button;
    double at;  // seconds after the loops start where the rotation is -5 or 5
    int expectedAction;  // 0 for the sound switch
};

class RockingButton : public MenuTest, public ::testing::WithParamInterface<RockCase> {};

TEST_P(RockingButton, IsPressedThroughItsRotatedBox) {
    const RockCase c = GetParam();
    open();
    // The loops begin 2.0 s after the menu opens, so the sound switch, for example, is pressed at
    // 3.5 s.
    eng().wait(2.0 + c.at);
    engine::Sprite& button = *(menu->*c.button);
    // Near upright the two boxes almost coincide and no point would lie in one alone, so the swing
    // must be close to its full 5 degrees.
    ASSERT_GT(std::abs(button.rotation()), 4.0f);
    const auto point = rockedOnlyPoint(*menu, button);
    ASSERT_TRUE(point.has_value()) << "no point in the rotated box alone";
    // Taps the chosen point itself. The tap() helper aims at the centre of the box, which the
    // upright box holds too and so would prove nothing about rotation.
    eng().tap(*point);
    // The switch acts at once and leaves pendingAction at 0, so its press is seen in isMusic
    // instead.
    if (c.expectedAction == 0) {
        EXPECT_FALSE(isMusic);
    } else {
        EXPECT_EQ(menu->pendingAction, c.expectedAction);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, RockingButton,
                         ::testing::Values(RockCase{"sound", &MainScreen::soundButton, 1.5, 0},
                                           RockCase{"share", &MainScreen::shareButton, 2.6, 2},
                                           RockCase{"rate", &MainScreen::rateButton, 1.0, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuTest, TapsOutsideEveryButtonDoNothing) {
    open();
    settle();
    // The last point lies off the canvas altogether. Each point is checked against the four boxes
    // first, so a button whose picture reaches it does not turn this into a real press.
    for (engine::Vec2 p : {engine::Vec2{5, 5}, engine::Vec2{100, 700}, engine::Vec2{-10, -10}}) {
        bool onButton = false;
        for (auto* b : {menu->playButton, menu->soundButton, menu->shareButton, menu->rateButton})
            onButton = onButton || boxHolds(*b, p);
        if (!onButton) eng().tap(p);
    }
    // Longer than the 0.5 s delay of play, share and rate, so an action set off by mistake would
    // have run by now.
    eng().wait(1.0);
    EXPECT_EQ(menu->pendingAction, 0);
    EXPECT_TRUE(isMusic);
    EXPECT_EQ(menu->backgroundSprite->numberOfRunningActions(), 0);
}

}  // namespace
