// What the play scene builds: level parameters, the clamp, the start state and the
// drawing order.

#include <climits>
#include <string>
#include <vector>

#include "play/placement_table.h"
#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Builds play scenes and compares what stands in them with the level's parameters, before any play
// takes place. startLevel() makes a fresh process each time, writes WhichLevel, builds the scene
// and runs one frame, and the tests then read the parts through play. One group walks all levels,
// one feeds numbers outside the range, and the rest check start values, places and the order of
// children. Only the carried score needs a second scene in the same process.
class LevelSetupTest : public PlayFixture {};

TEST_F(LevelSetupTest, EveryLevelHasItsObjectCountAndOneSpriteAndPanelPicturePerObject) {
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        startLevel(level);
        // Levels 13, 19 and 26 have 9 objects, level 18 has 11 and the others 10. The table row
        // must have the same length as the scene's count.
        const int expected = (level == 13 || level == 19 || level == 26) ? 9 : (level == 18 ? 11 : 10);
        ASSERT_EQ(play->objectCount(), expected);
        EXPECT_EQ(placementRow(level).size(), static_cast<std::size_t>(expected));
        // Goes through every slot from 1, not just the used ones: on level 13 slots 1 to 9 must
        // hold a sprite and a panel picture, and slot 10 onwards must be null.
        for (int i = 1; i < kObjectArraySize; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(play->finder().object(k) != nullptr, i <= expected) << "object " << i;
            EXPECT_EQ(play->panel().picture(k) != nullptr, i <= expected) << "panel " << i;
        }
        // Objects are numbered from 1, so slot 0 stays empty.
        EXPECT_EQ(play->finder().object(0), nullptr);
        EXPECT_EQ(play->backgroundSprite()->picture(), "Hb_Background" + std::to_string(level) + ".png");
        EXPECT_EQ(play->finder().object(3)->picture(),
                  "HbObject_Item" + std::to_string(level) + "_Number3.png");
        EXPECT_EQ(play->panel().picture(2)->picture(), "HbPanel_Item" + std::to_string(level) + "_Number2.png");
        // A level within the range is left as it was asked for; the clamp tests below cover the
        // others.
        EXPECT_EQ(WhichLevel, level);
    }
}

// requested goes into WhichLevel before the scene is built; played is the level the scene must
// show instead.
struct ClampCase {
    int requested;
    int played;
};

class LevelClampTest : public PlayFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(LevelClampTest, OutOfRangeLevelsArePulledToTheNearestEnd) {
    startLevel(GetParam().requested);
    const int level = GetParam().played;
    // The global itself is corrected, not just the pictures, so code that reads WhichLevel later
    // sees the level really played.
    EXPECT_EQ(WhichLevel, level);
    // Levels 1 and 30 both have 10 objects, so one number serves every case and object 10 exists
    // in each.
    EXPECT_EQ(play->objectCount(), 10);
    EXPECT_EQ(play->backgroundSprite()->picture(), "Hb_Background" + std::to_string(level) + ".png");
    EXPECT_EQ(play->finder().object(10)->picture(), "HbObject_Item" + std::to_string(level) + "_Number10.png");
    // The row counts from 0 and the finder from 1, so element 0 is the place of object 1.
    const engine::Vec2 first = placementRow(level)[0];
    EXPECT_EQ(play->finder().objectPosition(1), first);
}

// The first number past each end, one further out, and the extremes of int, where arithmetic on
// the level before the clamp could overflow.
INSTANTIATE_TEST_SUITE_P(BothEnds, LevelClampTest,
                         ::testing::Values(ClampCase{31, 30}, ClampCase{1000, 30}, ClampCase{INT_MAX, 30},
                                           ClampCase{0, 1}, ClampCase{-4, 1}, ClampCase{INT_MIN, 1}));

TEST_F(LevelSetupTest, StartsWithTwoHintsFullTimeTheCarriedScoreAndTheMembersAsBuilt) {
    startLevel(4);
    EXPECT_EQ(play->hints().counter()->text(), "2");
    EXPECT_EQ(play->countdown().minutesLabel()->text(), "1");
    EXPECT_EQ(play->countdown().colonLabel()->text(), ":");
    EXPECT_EQ(play->countdown().secondsLabel()->text(), "59");
    EXPECT_EQ(play->scoreLabel()->text(), "0");
    // The labels were read above; these are the values behind them, which could differ from the
    // text if only one of the two were set.
    EXPECT_EQ(play->hints().count(), 2);
    EXPECT_EQ(play->countdown().minutes(), 1);
    EXPECT_EQ(play->countdown().seconds(), 59);
    EXPECT_EQ(play->finder().lastFound(), 0);
    EXPECT_EQ(play->finder().foundCount(), 0);
    // 0 means that no voice clip has been started; the popup tests wait for this value to change.
    EXPECT_EQ(play->voiceEffectId(), 0u);
    EXPECT_FALSE(play->countdown().isPaused());
    EXPECT_FALSE(play->popups().isLevelComplete());
    EXPECT_EQ(play->touchPosition(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(play->isScheduled("setTimer"));

    // Closed popup, banner hidden inside it; the invisible hint area; both effects idle.
    EXPECT_EQ(play->popups().layer()->scaleX(), 0.0f);
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_FALSE(play->popups().banner()->isVisible());
    // Not visible, yet its box still matters: the fixture takes the place for a hint tap from it
    // and keeps object taps off it.
    EXPECT_FALSE(play->hints().button()->isVisible());
    EXPECT_FALSE(play->hints().marker()->isEmitting());
    EXPECT_FALSE(play->finder().burst()->isEmitting());
    EXPECT_EQ(play->hints().marker()->scaleX(), 1.5f);
    EXPECT_EQ(play->finder().burst()->scaleX(), 1.5f);
    // The idle burst waits at the score label.
    EXPECT_EQ(play->finder().burst()->position(), play->scoreLabel()->position());
    EXPECT_EQ(play->backgroundSprite()->position(), (engine::Vec2{512, 384}));
    EXPECT_EQ(play->name(), "PlayArea");

    // startLevel() would start a new process and reset the globals, so the second scene is put in
    // directly. From here play belongs to the replaced scene, and the new layer comes from
    // current().
    Score = 17;
    engine::director().replaceScene(PlayArea::createScene());
    // The switch happens at the start of the next frame; without it current() would not yet be the
    // new layer.
    engine().frames(1);
    EXPECT_EQ(current()->scoreLabel()->text(), "17");
}

TEST_F(LevelSetupTest, PlacesTheStripAndPopupWhereTheLayoutSays) {
    startLevel(1);
    struct Placed {
        const engine::Node* node;
        engine::Vec2 at;
    };
    // Places of popup parts are relative to the popup layer, so they can be checked while that
    // layer is closed at scale 0.
    const std::vector<Placed> placed = {
        {play->scorePanelSprite(), {512, 47.5f}}, {play->bottomPanelSprite(), {518, 721.5f}},
        {play->scoreLabel(), {255, 30.5f}},       {play->countdown().minutesLabel(), {142.5f, 29}},
        {play->countdown().colonLabel(), {154, 31.5f}},       {play->countdown().secondsLabel(), {169.5f, 30}},
        {play->pauseButton(), {939, 41}},         {play->hints().counter(), {804.5f, 29.5f}},
        {play->hints().button(), {810, 43.5f}},       {play->popups().shade(), {512, 384}},
        {play->popups().background(), {512, 384}},    {play->popups().banner(), {522, 471}},
        {play->popups().replayButton(), {326.5f, 270.5f}}, {play->popups().menuButton(), {694.5f, 271.5f}},
        {play->popups().playButton(), {505.5f, 406.5f}},
    };
    for (const auto& p : placed) {
        // Exact comparison works because these places are whole or half units, which a float holds
        // without rounding, and the design window scales them by 1.
        EXPECT_EQ(p.node->position(), p.at) << p.node->typeName() << " at " << p.at.x << "," << p.at.y;
        EXPECT_EQ(p.node->scaleX(), 1.0f);
        EXPECT_EQ(p.node->scaleY(), 1.0f);
    }
    for (const engine::Label* l :
         {play->scoreLabel(), play->countdown().minutesLabel(), play->countdown().colonLabel(), play->countdown().secondsLabel(), play->hints().counter()}) {
        EXPECT_EQ(l->font(), "Marker Felt.ttf");
        EXPECT_EQ(l->fontSize(), 20.0f);
        EXPECT_EQ(l->color(), (engine::Color{255, 255, 255, 255}));
    }
}

TEST_F(LevelSetupTest, DrawsInTheOrderItWasBuilt) {
    // Level 18 has the most objects, 11, and so the longest list: 3 sprites, 11 panel pictures, 11
    // objects and 10 further nodes make 35 children.
    startLevel(18);
    std::vector<const engine::Node*> expected = {play->backgroundSprite(), play->scorePanelSprite(),
                                                 play->bottomPanelSprite()};
    for (int i = 1; i <= 11; ++i) expected.push_back(play->panel().picture(i));
    // The objects come after the whole panel, so an object that overlaps the strip is drawn over
    // it.
    for (int i = 1; i <= 11; ++i) expected.push_back(play->finder().object(i));
    for (const engine::Node* n :
         std::vector<const engine::Node*>{play->scoreLabel(), play->countdown().minutesLabel(), play->countdown().colonLabel(), play->countdown().secondsLabel(),
                                          play->pauseButton(), play->hints().counter(), play->popups().layer(), play->hints().button(),
                                          play->hints().marker(), play->finder().burst()})
        expected.push_back(n);

    std::vector<const engine::Node*> actual;
    for (const auto& child : play->children()) {
        actual.push_back(child.get());
        // With the same z-order on every child, the order of adding alone decides what is drawn on
        // top.
        EXPECT_EQ(child->zOrder(), 0);
        EXPECT_EQ(child->tag(), engine::kNoTag);
    }
    // Comparing whole lists also catches a child that is missing, added twice or not named here.
    EXPECT_EQ(actual, expected);

    std::vector<const engine::Node*> popup;
    for (const auto& child : play->popups().layer()->children()) popup.push_back(child.get());
    // The shade lies under everything else, and the glow comes before Play so that it shines from
    // beneath the button.
    EXPECT_EQ(popup, (std::vector<const engine::Node*>{play->popups().shade(), play->popups().background(), play->popups().glow(),
                                                       play->popups().banner(), play->popups().stars(), play->popups().replayButton(),
                                                       play->popups().menuButton(), play->popups().playButton()}));
}

}  // namespace
