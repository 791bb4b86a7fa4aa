// The item panel: five slots, the queue behind them, and which objects it makes live.

#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Checks how pictures move from the queue into the panel's five slots, and that an object can be
// found only once its picture is shown. Slots are numbered from 1, so entry 0 is a filler that
// keeps the indices equal to the slot numbers. Queued pictures count as visible but have scale 0,
// so the tests judge by scale whether one is shown. A find empties a slot, and the next queued
// picture moves there and grows to full size.
const engine::Vec2 kSlot[6] = {{0, 0}, {363, 44}, {446, 39.5f}, {525, 40}, {612.5f, 39.5f}, {694.5f, 41.5f}};

class ItemPanelTest : public PlayFixture {};

TEST_F(ItemPanelTest, ShowsTheFirstFiveAndQueuesTheRestAtScaleZero) {
    startLevel(1);
    // Entries wrap round the five slots: entry 7 gives (7 - 1) % 5 + 1 = 2.
    for (int e = 1; e <= 10; ++e)
        EXPECT_EQ(play->panel().slotPosition(e), kSlot[(e - 1) % 5 + 1]) << "entry " << e;
    // The eleventh entry has no slot of its own and stands at the origin until a find brings its
    // picture in.
    EXPECT_EQ(play->panel().slotPosition(11), (engine::Vec2{0, 0}));
    for (int i = 1; i <= 10; ++i) {
        const engine::Sprite* p = play->panel().picture(i);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->position(), kSlot[(i - 1) % 5 + 1]);
        EXPECT_EQ(p->scaleX(), i <= 5 ? 1.0f : 0.0f) << "picture " << i;
        EXPECT_EQ(p->scaleY(), i <= 5 ? 1.0f : 0.0f) << "picture " << i;
    }
}

TEST_F(ItemPanelTest, ObjectSixBecomesFindableOnlyAfterAFindHasBroughtItsPictureIn) {
    startLevel(1);
    const std::size_t mark = traceMark();
    tapObject(6);
    EXPECT_FALSE(play->finder().isFound(6));
    EXPECT_EQ(Score, 0);
    EXPECT_TRUE(soundsSince(mark).empty());

    tapObject(3);
    ASSERT_TRUE(play->finder().isFound(3));
    const double found = engine().now();
    engine::Sprite* six = play->panel().picture(6);

    engine().wait(0.9);
    EXPECT_EQ(six->position(), kSlot[3]);  // moved into slot 3 at once, still invisible by scale
    EXPECT_EQ(six->scaleX(), 0.0f);
    EXPECT_TRUE(play->panel().picture(3)->isVisible() == false);  // the found object's picture went at 0.8 s
    // Times are counted from the find. The picture is part grown at 1.1 s and full size by 1.25 s.
    engine().wait(1.1 - (engine().now() - found));
    EXPECT_GT(six->scaleX(), 0.0f);
    EXPECT_LT(six->scaleX(), 1.0f);
    engine().wait(1.25 - (engine().now() - found));
    EXPECT_EQ(six->scaleX(), 1.0f);
    EXPECT_EQ(six->scaleY(), 1.0f);

    // Shown, but the find lock still holds.
    engine().wait(1.35 - (engine().now() - found));
    tapObject(6);
    EXPECT_FALSE(play->finder().isFound(6));
    engine().wait(1.6 - (engine().now() - found));
    // At 1.6 s both conditions are met: the picture is shown and the 1.5 s lock has ended.
    tapObject(6);
    EXPECT_TRUE(play->finder().isFound(6));
    EXPECT_EQ(Score, 2);

    // The next queued picture takes slot 3 again.
    engine().wait(1.3);
    EXPECT_EQ(play->panel().picture(7)->position(), kSlot[3]);
    EXPECT_EQ(play->panel().picture(7)->scaleX(), 1.0f);
    EXPECT_EQ(play->panel().picture(8)->scaleX(), 0.0f);
}

struct QueueCase {
    int level;
    int objects;
};

class PanelQueueTest : public PlayFixture, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(PanelQueueTest, EachFindBringsTheNextPictureIntoItsSlotUntilTheQueueIsEmpty) {
    const QueueCase c = GetParam();
    startLevel(c.level);
    ASSERT_EQ(play->objectCount(), c.objects);
    for (int i = 1; i <= c.objects; ++i) {
        SCOPED_TRACE("find " + std::to_string(i));
        // Copied before the tap, as the place where the refill must arrive.
        const engine::Vec2 slot = play->panel().picture(i)->position();
        tapObject(i);
        ASSERT_TRUE(play->finder().isFound(i));
        // A shown panel picture never stands at the window origin, level 18's eleventh
        // among them; watch every frame of the refill.
        for (int f = 0; f < 96; ++f) {
            engine().frames(1);
            for (int j = 1; j <= c.objects; ++j) {
                const engine::Sprite* p = play->panel().picture(j);
                // Scale 0 is let through, because a queued eleventh picture does stand at the
                // origin while it waits.
                if (p->scaleX() > 0.0f) {
                    EXPECT_NE(p->position(), (engine::Vec2{0, 0})) << "picture " << j;
                }
            }
        }
        // Finds go in number order, so find i brings in picture i + 5. With 11 objects, finds 1 to
        // 6 bring in pictures 6 to 11, and finds 7 to 11 leave their slots empty.
        const int next = i + 5;
        int shownInSlot = 0;
        for (int j = 1; j <= c.objects; ++j) {
            const engine::Sprite* p = play->panel().picture(j);
            // The found object's picture is hidden by now, so a refilled slot counts exactly one
            // picture.
            if (p->isVisible() && p->scaleX() > 0.0f && p->position() == slot) ++shownInSlot;
        }
        if (next <= c.objects) {
            EXPECT_EQ(play->panel().picture(next)->scaleX(), 1.0f);
            EXPECT_EQ(play->panel().picture(next)->position(), slot);
            EXPECT_EQ(shownInSlot, 1);
        } else {
            EXPECT_EQ(shownInSlot, 0) << "the queue is empty, the slot stays empty";
        }
    }
}

// One level for each object count, 9, 10 and 11, which gives queues of four, five and six
// pictures.
INSTANTIATE_TEST_SUITE_P(Levels, PanelQueueTest,
                         ::testing::Values(QueueCase{13, 9}, QueueCase{1, 10}, QueueCase{18, 11}));

}  // namespace
