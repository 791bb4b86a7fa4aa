// Level map input: paging, the input lock, opening a page, starting a level, home
// and back, and the position line written on every touch end.

#include <algorithm>
#include <string>

#include "engine/headless/headless_engine.h"
#include "tests/levelmap/map_fixture.h"

namespace {

using test_support::boxHolds;
using test_support::MapTest;
using test_support::sceneNames;

TEST_F(MapTest, NextArrowWalksToTheLastPageAndPrevArrowBackToTheFirst) {
    open(0);
    for (int page = 2; page <= LevelScreen::kPageCount; ++page) {
        SCOPED_TRACE("forward to page " + std::to_string(page));
        tap(map->nextArrow);
        EXPECT_EQ(whichMapSelect, page);
        EXPECT_TRUE(inPageView());
        EXPECT_TRUE(locked());
        EXPECT_EQ(map->nextArrow->opacity(), page == LevelScreen::kPageCount ? 150 : 255);
        EXPECT_EQ(map->prevArrow->opacity(), 255);
        for (int p = 1; p <= LevelScreen::kPageCount; ++p) {
            if (p != page) {
                EXPECT_EQ(map->mapPicture[p]->scale(), 0.0f) << p;
            }
        }
        // The new picture grows from 0 to the screen ratios in 0.5 s.
        EXPECT_GT(map->mapPicture[page]->scale(), 0.0f);
        EXPECT_LT(map->mapPicture[page]->scale(), 1.0f);
        waitOutLock();
        EXPECT_EQ(map->mapPicture[page]->scaleX(), 1.0f);
        EXPECT_EQ(map->mapPicture[page]->scaleY(), 1.0f);
    }
    for (int page = 9; page >= 1; --page) {
        SCOPED_TRACE("back to page " + std::to_string(page));
        tap(map->prevArrow);
        EXPECT_EQ(whichMapSelect, page);
        EXPECT_EQ(map->prevArrow->opacity(), page == 1 ? 150 : 255);
        EXPECT_EQ(map->nextArrow->opacity(), 255);
        waitOutLock();
        EXPECT_EQ(map->mapPicture[page]->scale(), 1.0f);
        EXPECT_EQ(map->mapPicture[page + 1]->scale(), 0.0f);
    }
}

struct EndCase {
    const char* label;
    int stored;
    int page;
    bool next;  // which arrow is the inactive one
};

class InactiveArrow : public MapTest, public ::testing::WithParamInterface<EndCase> {};

// At either end the inactive arrow turns no page; if the arrow lies inside the page
// picture, the same tap opens that page's level view instead.
TEST_P(InactiveArrow, TurnsNoPage) {
    const EndCase c = GetParam();
    open(c.stored);
    ASSERT_EQ(whichMapSelect, c.page);
    engine::Sprite* arrow = c.next ? map->nextArrow : map->prevArrow;
    ASSERT_EQ(arrow->opacity(), 150);
    const engine::Vec2 point = test_support::boxCentreOnCanvas(*arrow);
    const bool insidePicture = boxHolds(*map->mapPicture[c.page], point);

    eng().tap(point);
    EXPECT_EQ(whichMapSelect, c.page);
    EXPECT_FALSE(locked());
    EXPECT_EQ(map->mapPicture[c.page]->numberOfRunningActions(), 0);
    EXPECT_EQ(inLevelView(), insidePicture);
    if (insidePicture) {
        for (int i = 3 * c.page - 2; i <= 3 * c.page; ++i) EXPECT_EQ(map->levelButton[i]->scaleX(), 1.0f);
    } else {
        EXPECT_EQ(map->mapPicture[c.page]->scale(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, InactiveArrow,
                         ::testing::Values(EndCase{"prevOnFirstPage", 0, 1, false},
                                           EndCase{"nextOnLastPage", 27, 10, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MapTest, LockIgnoresArrowsButNotTheGrowingPicture) {
    open(0);
    // A picture well clear of the arrows, whatever the art's size.
    map->mapPicture[2]->setContentSize({600, 400});
    tap(map->nextArrow);
    ASSERT_EQ(whichMapSelect, 2);

    eng().wait(0.2);
    tap(map->nextArrow);
    EXPECT_EQ(whichMapSelect, 2) << "a second arrow tap inside 0.6 s is ignored";
    tap(map->prevArrow);
    EXPECT_EQ(whichMapSelect, 2);
    EXPECT_TRUE(locked());
    ASSERT_TRUE(inPageView());

    // The picture test does not look at the lock.
    const float growing = map->mapPicture[2]->scale();
    ASSERT_GT(growing, 0.0f);
    ASSERT_LT(growing, 1.0f);
    tap(map->mapPicture[2]);
    EXPECT_TRUE(inLevelView());
    EXPECT_EQ(map->levelButton[4]->scaleX(), 1.0f);
    EXPECT_EQ(map->levelButton[1]->scaleX(), 0.0f);

    // Home inside the lock does nothing; once it has run out, home goes back.
    ASSERT_TRUE(locked());
    tap(map->homeButton);
    EXPECT_TRUE(inLevelView());
    waitOutLock();
    tap(map->homeButton);
    EXPECT_TRUE(inPageView());
    EXPECT_TRUE(locked());
    EXPECT_EQ(runningSceneName(), "LevelScreen");
}

// All ten pictures sit at the centre; the hidden ones must not catch a tap there.
TEST_F(MapTest, TapAtTheCentreOpensTheShownPageOnly) {
    open(3);
    ASSERT_EQ(whichMapSelect, 2);
    eng().tap({512, 384});
    ASSERT_TRUE(inLevelView());
    EXPECT_EQ(map->levelButton[4]->scaleX(), 1.0f);
    EXPECT_EQ(map->levelButton[1]->scaleX(), 0.0f);
}

TEST_F(MapTest, PagePictureIsTestedBeforeHome) {
    open(0);
    // Make sure the page picture covers the home button, whatever the art's size.
    map->mapPicture[1]->setContentSize({1024, 768});
    ASSERT_TRUE(boxHolds(*map->mapPicture[1], test_support::boxCentreOnCanvas(*map->homeButton)));

    tap(map->homeButton);
    // Opened the level view, then home found it active and went back: net, the page view.
    EXPECT_TRUE(inPageView());
    EXPECT_TRUE(locked());
    EXPECT_EQ(map->homeButton->numberOfRunningActions(), 0);
    EXPECT_EQ(map->mapPicture[1]->scale(), 1.0f);
    eng().wait(2.0);
    EXPECT_EQ(sceneNames(eng().trace()), std::vector<std::string>{"LevelScreen"});
}

TEST_F(MapTest, HomeOutsideThePictureLeavesForTheMenuWithAOneSecondFade) {
    open(0);
    map->mapPicture[1]->setContentSize({10, 10});
    ASSERT_FALSE(boxHolds(*map->mapPicture[1], test_support::boxCentreOnCanvas(*map->homeButton)));

    tap(map->homeButton);
    EXPECT_EQ(runningSceneName(), "MainScreen");
    EXPECT_TRUE(engine::director().isInFade());
    eng().wait(0.9);
    EXPECT_TRUE(engine::director().isInFade());
    eng().wait(0.2);
    EXPECT_FALSE(engine::director().isInFade());
    EXPECT_EQ(sceneNames(eng().trace()), (std::vector<std::string>{"LevelScreen", "MainScreen"}));
}

TEST_F(MapTest, LockedLevelOnlyWigglesItsLockAndAnOpenOneStartsPlay) {
    open(10);
    ASSERT_EQ(whichMapSelect, 4);
    tap(map->mapPicture[4]);
    ASSERT_TRUE(inLevelView());
    ASSERT_EQ(map->levelButton[12]->opacity(), 150);

    const std::size_t mark = eng().trace().events().size();
    tap(map->levelButton[12]);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_FALSE(locked());
    // A soft sound and a wiggle of the lock say "not yet".
    std::vector<std::string> sounds;
    for (std::size_t n = mark; n < eng().trace().events().size(); ++n)
        if (eng().trace().events()[n].ev == "sound") sounds.push_back(eng().trace().events()[n].text("file"));
    EXPECT_EQ(sounds, std::vector<std::string>{LevelScreen::kLockedSound});
    EXPECT_GT(map->levelLock[12]->numberOfRunningActions(), 0);
    eng().wait(0.1);
    EXPECT_NE(map->levelLock[12]->rotation(), 0.0f);
    tap(map->levelButton[12]);  // mid-wiggle: not started again, no second sound
    EXPECT_EQ(std::count_if(eng().trace().events().begin() + static_cast<long>(mark), eng().trace().events().end(),
                            [](const auto& e) { return e.ev == "sound"; }),
              1);
    eng().wait(2.0);
    EXPECT_EQ(map->levelLock[12]->rotation(), 0.0f);
    EXPECT_EQ(runningSceneName(), "LevelScreen");
    EXPECT_TRUE(inLevelView());

    tap(map->levelButton[11]);
    EXPECT_EQ(WhichLevel, 11);
    EXPECT_EQ(runningSceneName(), "PlayArea");
    eng().wait(1.4);
    EXPECT_TRUE(engine::director().isInFade());
    eng().wait(0.2);
    EXPECT_FALSE(engine::director().isInFade());
}

// Play's set-up reads WhichLevel: the level chosen must be the level built.
TEST_F(MapTest, ChosenLevelIsSetBeforeThePlaySceneIsBuilt) {
    open(6);
    ASSERT_EQ(whichMapSelect, 3);
    tap(map->mapPicture[3]);
    tap(map->levelButton[7]);
    EXPECT_EQ(WhichLevel, 7);
    eng().wait(1.6);
    ASSERT_EQ(runningSceneName(), "PlayArea");
    EXPECT_NE(eng().treeJson().find("\"Hb_Background7.png\""), std::string::npos);
}

// Once a level is chosen, nothing reaches the map: neither taps nor the back key.
TEST_F(MapTest, NothingAnswersDuringTheFadeIntoPlay) {
    open(30);
    tap(map->mapPicture[10]);
    const engine::Vec2 level29 = test_support::boxCentreOnCanvas(*map->levelButton[29]);
    const engine::Vec2 home = test_support::boxCentreOnCanvas(*map->homeButton);
    tap(map->levelButton[28]);
    ASSERT_EQ(WhichLevel, 28);
    eng().wait(0.3);
    eng().tap(level29);
    eng().tap(home);
    eng().keyBack();
    eng().wait(2.0);
    EXPECT_EQ(WhichLevel, 28);
    EXPECT_EQ(sceneNames(eng().trace()), (std::vector<std::string>{"LevelScreen", "PlayArea"}));
}

TEST_F(MapTest, LevelsOfOtherPagesAreNeverHit) {
    open(30);
    tap(map->mapPicture[10]);
    ASSERT_TRUE(inLevelView());
    // Level 1 sits (hidden) where level 28 is shown; the tap starts 28.
    tap(map->levelButton[28]);
    EXPECT_EQ(WhichLevel, 28);
}

struct BackCase {
    const char* label;
    bool levelView;
    bool duringLock;
};

class BackKey : public MapTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, LeavesForTheMenuWithAHalfSecondFade) {
    const BackCase c = GetParam();
    open(5);
    if (c.duringLock) {
        tap(map->nextArrow);
        ASSERT_TRUE(locked());
    }
    if (c.levelView) {
        // During the lock only the (growing) picture still answers.
        tap(map->mapPicture[whichMapSelect]);
        ASSERT_TRUE(inLevelView());
    }
    EXPECT_EQ(locked(), c.duringLock);
    eng().keyBack();
    eng().frames(1);
    EXPECT_EQ(runningSceneName(), "MainScreen");
    eng().wait(0.45);
    EXPECT_TRUE(engine::director().isInFade());
    eng().wait(0.1);
    EXPECT_FALSE(engine::director().isInFade());
}

INSTANTIATE_TEST_SUITE_P(Views, BackKey,
                         ::testing::Values(BackCase{"pageView", false, false}, BackCase{"levelView", true, false},
                                           BackCase{"pageViewDuringLock", false, true},
                                           BackCase{"levelViewDuringLock", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MapTest, OtherKeysDoNothing) {
    open(0);
    eng().key(engine::KeyCode::KeyCode_Other);
    eng().key(engine::KeyCode::KeyCode_None);
    eng().wait(1.0);
    EXPECT_EQ(sceneNames(eng().trace()), std::vector<std::string>{"LevelScreen"});
}

std::vector<std::string> logLines(const engine::headless::Trace& trace) {
    std::vector<std::string> lines;
    for (const auto& e : trace.ofKind("log")) lines.push_back(e.text("text"));
    return lines;
}

struct LineCase {
    engine::Vec2 end;
    const char* line;
};

class PositionLine : public MapTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PositionLine, IsWrittenOnTouchEndWithTheEndPoint) {
    const LineCase c = GetParam();
    open(0);
    eng().trace().clear();
    // Begun elsewhere, moved, ended at the point: only the end writes, with its point.
    eng().down({700, 20});
    eng().frames(1);
    eng().move({650, 40});
    eng().frames(1);
    EXPECT_TRUE(logLines(eng().trace()).empty());
    eng().up(c.end);
    EXPECT_EQ(logLines(eng().trace()), std::vector<std::string>{c.line});
    EXPECT_EQ(map->touchPosition, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PositionLine,
    ::testing::Values(LineCase{{295.0f, 509.5f}, "Vec2(295.000*SCALE_RATIO_X,509.500*SCALE_RATIO_Y));"},
                      LineCase{{0.0f, 0.0f}, "Vec2(0.000*SCALE_RATIO_X,0.000*SCALE_RATIO_Y));"},
                      LineCase{{1023.0f, 767.25f}, "Vec2(1023.000*SCALE_RATIO_X,767.250*SCALE_RATIO_Y));"},
                      LineCase{{12.5f, 700.125f}, "Vec2(12.500*SCALE_RATIO_X,700.125*SCALE_RATIO_Y));"}));

TEST_F(MapTest, EveryTouchEndWritesOneLineInEitherView) {
    open(2);
    eng().trace().clear();
    int taps = 0;
    eng().tap({900, 700});  // page view; opens the level view only if the picture is there
    ++taps;
    if (!inLevelView()) {
        tap(map->mapPicture[1]);
        ++taps;
    }
    ASSERT_TRUE(inLevelView());
    eng().tap({1000, 20});  // level view, empty space
    ++taps;
    tap(map->homeButton);  // back to the page view
    ++taps;
    EXPECT_TRUE(inPageView());
    const auto lines = logLines(eng().trace());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(taps));
    EXPECT_EQ(lines[0], "Vec2(900.000*SCALE_RATIO_X,700.000*SCALE_RATIO_Y));");
    EXPECT_EQ(lines[taps - 2], "Vec2(1000.000*SCALE_RATIO_X,20.000*SCALE_RATIO_Y));");
}

// On a window twice the canvas the line still carries canvas points.
TEST_F(MapTest, PositionLineUsesCanvasPointsOnABigWindow) {
    test_support::HarnessOptions options;
    options.windowPixels = {2048, 1536};
    open(0, options);
    eng().trace().clear();
    eng().tap({295.0f, 509.5f});
    EXPECT_EQ(logLines(eng().trace()),
              std::vector<std::string>{"Vec2(295.000*SCALE_RATIO_X,509.500*SCALE_RATIO_Y));"});
}

TEST_F(MapTest, TapsOnEmptySpaceAndCancelledTouchesChangeNothing) {
    open(4);
    const int page = whichMapSelect;
    for (engine::Vec2 p : {engine::Vec2{1020, 760}, engine::Vec2{2, 2}, engine::Vec2{-50, 5000}}) {
        if (boxHolds(*map->mapPicture[page], p)) continue;
        eng().tap(p);
    }
    eng().down({1020, 760});
    eng().frames(1);
    eng().cancel();
    eng().frames(2);
    EXPECT_EQ(whichMapSelect, page);
    EXPECT_TRUE(inPageView());
    EXPECT_FALSE(locked());
}

}  // namespace
