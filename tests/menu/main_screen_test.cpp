// Main menu set-up: the slide-ins, the music once per process, the volumes, the
// sparkles, and the endless loops that start 2 s in.

#include <cmath>
#include <string>
#include <vector>

#include "levelmap/level_screen.h"
#include "tests/menu/menu_fixture.h"

namespace {

using Op = engine::headless::RecordingAudioEngine::Op;
using test_support::MenuTest;

// Turns recorded audio calls into short words, so a whole sequence, order included, is compared in
// one go and a mismatch prints readably. Calls before index from are skipped, and a from at or
// past the end gives an empty list.
std::vector<std::string> describe(const std::vector<engine::headless::RecordingAudioEngine::Call>& calls,
                                  std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < calls.size(); ++i) {
        const auto& c = calls[i];
        switch (c.op) {
        case Op::Op_Music: out.push_back("music " + c.file + (c.loop ? " loop" : "")); break;
        case Op::Op_Effect: out.push_back("effect " + c.file); break;
        case Op::Op_Stop: out.push_back("stop"); break;
        // The cast drops the fraction: 1.0 reads "1", but 0.3 would read "0". These words
        // therefore suit volumes that are fully on or off, not the levels in between.
        case Op::Op_MusicVolume: out.push_back("musicVolume " + std::to_string(int(c.volume))); break;
        case Op::Op_EffectsVolume: out.push_back("effectsVolume " + std::to_string(int(c.volume))); break;
        }
    }
    return out;
}

// One sprite that slides in. The pointer to member lets the table be written before a menu exists
// and be applied to whichever MainScreen the test builds. Start differs from rest on one axis
// only, by a full canvas width or height: the play button starts at x = 767 + 1024 = 1791.
struct SlideCase {
    const char* member;
    engine::Sprite* MainScreen::*sprite;
    engine::Vec2 start;
    engine::Vec2 rest;
};

// W = 1024, H = 768 on every window once the canvas is set.
const SlideCase kSlides[] = {
    {"playButton", &MainScreen::playButton, {767 + 1024, 255}, {767, 255}},
    {"title", &MainScreen::title, {776, 542.5f + 768}, {776, 542.5f}},
    {"shareButton", &MainScreen::shareButton, {568.5f, 163.5f - 768}, {568.5f, 163.5f}},
    {"soundButton", &MainScreen::soundButton, {771.5f, 71 - 768}, {771.5f, 71}},
    {"rateButton", &MainScreen::rateButton, {956.5f, 156.5f - 768}, {956.5f, 156.5f}},
    {"albumButton", &MainScreen::albumButton, {112, 98 - 768}, {112, 98}},
};

// Builds the scene by hand rather than through open(), so that the start positions can be read
// before a frame has moved the sprites.
TEST_F(MenuTest, ButtonsAndTitleSlideInFromOffTheWindowInOneSecond) {
    makeHarness();
    engine::files().addSearchPath("res");
    // The canvas has to be set before createScene here, since the expected starts are measured in
    // canvas widths and heights of 1024 by 768.
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    auto scene = MainScreen::createScene();
    // The layer is the scene's first child. The raw pointer stays good after the scene is moved
    // into the director below, because the move hands over ownership of the same object.
    auto* built = dynamic_cast<MainScreen*>(scene->children().front().get());
    ASSERT_NE(built, nullptr);
    for (const SlideCase& c : kSlides) {
        EXPECT_EQ((built->*c.sprite)->position(), c.start) << c.member;
        EXPECT_EQ((built->*c.sprite)->numberOfRunningActions(), 1) << c.member;
    }
    engine::director().runWithScene(std::move(scene));
    menu = built;

    eng().wait(0.5);
    for (const SlideCase& c : kSlides) {
        const engine::Vec2 p = (menu->*c.sprite)->position();
        // Half way, on the straight line from start to rest.
        EXPECT_NEAR(p.x, (c.start.x + c.rest.x) / 2, 20.0f) << c.member;
        // For the title this is (1310.5 + 542.5) / 2 = 926.5. The play button covers 1024 units in
        // its second, so the tolerance of 20 forgives about 0.02 s of timing, roughly a frame.
        EXPECT_NEAR(p.y, (c.start.y + c.rest.y) / 2, 20.0f) << c.member;
    }
    // Now 1.1 s in, past the one-second slide, so the rest positions are compared exactly, with no
    // tolerance.
    eng().wait(0.6);
    for (const SlideCase& c : kSlides) {
        EXPECT_EQ((menu->*c.sprite)->position(), c.rest) << c.member;
        EXPECT_EQ((menu->*c.sprite)->scaleX(), 1.0f) << c.member;
    }
    EXPECT_EQ(menu->backgroundSprite->position(), engine::Vec2(512, 384));
    EXPECT_EQ(menu->character->position(), engine::Vec2(340.5f, 383));
    EXPECT_EQ(menu->backgroundSprite->numberOfRunningActions(), 0);
    EXPECT_EQ(menu->character->numberOfRunningActions(), 0);
}

// Compares the child list by pointer, entry by entry, because children are listed in drawing
// order. A new node on the menu has to be added to the expected list at the place where it is
// drawn.
TEST_F(MenuTest, DrawsBackToFrontWithSilentSparklesAndTheClosedPopupOnTop) {
    open();
    EXPECT_EQ(menu->name(), "MainScreen");
    const std::vector<const engine::Node*> expected{menu->backgroundSprite, menu->character, menu->playButton,
                                                    menu->title,            menu->shareButton, menu->soundButton,
                                                    menu->rateButton,       menu->albumButton, menu->sparkles,
                                                    menu->grownUpsButton,   menu->popupLayer};
    // Stops the test on a different count, as the loop below indexes children() by the length of
    // the expected list.
    ASSERT_EQ(menu->children().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(menu->children()[i].get(), expected[i]) << i;
    EXPECT_FALSE(menu->sparkles->isEmitting());
    EXPECT_EQ(menu->popupLayer->zOrder(), 100);
    // A closed popup is still a child of the menu, only shrunk to scale 0. Its z-order of 100
    // keeps it last in the list.
    EXPECT_EQ(menu->popupLayer->scale(), 0.0f);
    EXPECT_EQ(menu->soundButton->picture(), "Hb_SoundOn.png");
    // 0 means no button's delayed action is waiting; play sets 1, share 2 and rate 3.
    EXPECT_EQ(menu->pendingAction, 0);
}

TEST_F(MenuTest, MusicStartsOnTheFirstVisitOnlyAndVolumesAreSetEffectsFirst) {
    open();
    EXPECT_EQ(describe(audioCalls()),
              (std::vector<std::string>{"music BackgroundSound.mp3 loop", "effectsVolume 1", "musicVolume 1"}));
    // Read this flag against its name: it is true once the music has been started, and a menu
    // built while it is true does not start the music again.
    EXPECT_TRUE(isFirstTime);

    // To the level map and back twice: the music is never started again.
    for (int visit = 0; visit < 2; ++visit) {
        // Each round replaces the menu with the map, then uses the back key to return. The scene
        // name is asserted at the end of the round, so the count below cannot pass merely because
        // the menu was never built again.
        engine::director().replaceScene(LevelScreen::createScene());
        eng().wait(0.5);
        eng().keyBack();
        eng().wait(1.0);
        ASSERT_EQ(runningSceneName(), "MainScreen");
    }
    int musicStarts = 0;
    for (const auto& c : audioCalls()) musicStarts += c.op == Op::Op_Music;
    EXPECT_EQ(musicStarts, 1);
}

// Uses makeHarness() and startWith() separately, because the two globals must be set after the
// harness exists and before the menu is built from them. open() leaves no gap for that.
TEST_F(MenuTest, VisitWithTheSoundOffLeavesTheVolumesAlone) {
    makeHarness();
    isMusic = false;
    isFirstTime = true;  // a later visit of the process
    harness->startWith(&MainScreen::createScene);
    menu = eng().layerAs<MainScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_EQ(menu->soundButton->picture(), "Hb_SoundOff.png");
}

TEST_F(MenuTest, LoopsStartTwoSecondsInAndNeverOnPlay) {
    open();
    // 1.9 s falls between the end of the slides at 1 s and the start of the loops at 2 s, so
    // everything should be upright and at full size.
    eng().wait(1.9);
    EXPECT_EQ(menu->title->scaleX(), 1.0f);
    EXPECT_EQ(menu->title->scaleY(), 1.0f);
    for (auto* b : {menu->soundButton, menu->shareButton, menu->rateButton}) EXPECT_EQ(b->rotation(), 0.0f);

    // The first 0.1 s reaches the 2 s start. The buttons rock at different paces: rate is at its
    // full 5 degrees after one second, while the other two need only be past 2 degrees.
    eng().wait(0.1 + 1.0);  // one second into the loops
    EXPECT_NEAR(menu->title->scaleX(), 0.8f, 0.03f);
    EXPECT_EQ(menu->title->scaleY(), 1.0f);
    EXPECT_NEAR(menu->rateButton->rotation(), -5.0f, 0.5f);
    EXPECT_LT(menu->soundButton->rotation(), -2.0f);
    EXPECT_LT(menu->shareButton->rotation(), -2.0f);

    eng().wait(1.0 + 1.0);  // three seconds in: the title squeezes the other way
    EXPECT_EQ(menu->title->scaleX(), 1.0f);
    EXPECT_NEAR(menu->title->scaleY(), 0.8f, 0.03f);

    // Long after, still looping, within their bounds; play, character and background never move.
    eng().wait(60.0);
    // Exactly one action after a minute shows that the loop repeats inside a single action, rather
    // than adding a new one on each round.
    EXPECT_EQ(menu->title->numberOfRunningActions(), 1);
    for (auto* b : {menu->soundButton, menu->shareButton, menu->rateButton}) {
        EXPECT_EQ(b->numberOfRunningActions(), 1);
        EXPECT_LE(std::abs(b->rotation()), 5.0f);
    }
    EXPECT_EQ(menu->playButton->numberOfRunningActions(), 0);
    EXPECT_EQ(menu->playButton->rotation(), 0.0f);
    EXPECT_EQ(menu->character->numberOfRunningActions(), 0);
}

}  // namespace
