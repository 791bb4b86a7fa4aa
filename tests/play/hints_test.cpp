// Hints: two per attempt, a one-second cooldown, always the lowest unfound object.

#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Presses the hint button in different states of the play scene and checks what a hint costs and
// where its marker goes. A press that counts lowers the counter, plays the button sound and moves
// the marker to the lowest unfound object. A press that doesn't count leaves the counter and the
// sound trace unchanged. The waits between presses matter, as a press within a second of the last
// one is ignored.
class HintsTest : public PlayFixture {
protected:
    // The hint button reacts when the finger goes down.
    void pressHint() {
        engine().down(hintPoint());
        engine().frames(1);
        engine().up(hintPoint());
    }
};

TEST_F(HintsTest, TwoHintsWithACooldownThenSilence) {
    startLevel(1);
    std::size_t mark = traceMark();
    pressHint();
    EXPECT_EQ(play->hints().count(), 1);
    EXPECT_EQ(play->hints().counter()->text(), "1");
    EXPECT_EQ(effectFilesSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_EQ(play->hints().marker()->position(), play->finder().object(1)->position());
    EXPECT_TRUE(play->hints().marker()->isEmitting());

    // Within the second: nothing, not even the sound.
    engine().wait(0.5);
    mark = traceMark();
    pressHint();
    EXPECT_EQ(play->hints().count(), 1);
    EXPECT_TRUE(effectFilesSince(mark).empty());

    // With the half second above and the frames of the presses, the cooldown is over. The marker
    // stays on object 1 because a hint doesn't find it.
    engine().wait(0.5);
    pressHint();
    EXPECT_EQ(play->hints().count(), 0);
    EXPECT_EQ(play->hints().counter()->text(), "0");
    EXPECT_EQ(play->hints().marker()->position(), play->finder().object(1)->position());

    // Well past the cooldown, so the silence that follows comes from the empty counter.
    engine().wait(1.5);
    mark = traceMark();
    pressHint();
    EXPECT_EQ(play->hints().count(), 0);
    EXPECT_EQ(play->hints().counter()->text(), "0");
    EXPECT_TRUE(effectFilesSince(mark).empty());
    // Hints cost neither score nor time.
    EXPECT_EQ(Score, 0);
}

TEST_F(HintsTest, MarksTheLowestNumberedObjectNotFoundYet) {
    startLevel(1);
    pressHint();
    ASSERT_EQ(play->hints().marker()->position(), play->finder().object(1)->position());
    // Finding two objects also outlasts the cooldown, because the find lock keeps them at least
    // 1.5 s apart.
    findInOrder(2);
    pressHint();
    EXPECT_EQ(play->hints().count(), 0);
    EXPECT_EQ(play->hints().marker()->position(), play->finder().object(3)->position());
}

TEST_F(HintsTest, AfterTheLastFindAHintIsSpentButMarksNothing) {
    startLevel(26);
    findInOrder(8);
    tapObject(9);
    ASSERT_EQ(Score, 9);
    const std::size_t mark = traceMark();
    pressHint();  // within the two seconds before the popup
    EXPECT_EQ(play->hints().count(), 1);
    EXPECT_EQ(effectFilesSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_FALSE(play->hints().marker()->isEmitting());
    // No earlier hint was taken in this attempt, so the marker is still at its starting point.
    EXPECT_EQ(play->hints().marker()->position(), (engine::Vec2{0, 0}));
}

TEST_F(HintsTest, DoesNothingWhileThePopupIsOpen) {
    startLevel(1);
    engine().tap(pausePoint());
    engine().wait(0.6);
    const std::size_t mark = traceMark();
    pressHint();
    EXPECT_EQ(play->hints().count(), 2);
    EXPECT_FALSE(play->hints().marker()->isEmitting());
    EXPECT_TRUE(effectFilesSince(mark).empty());
}

}  // namespace
