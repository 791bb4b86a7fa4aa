// The countdown: its whole run from 1:59 to 00:00, pausing, and freezing at the end.

#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Checks the play scene's clock through its display text, advancing the engine by frames or
// seconds. One test records each change of the display with its frame number and compares the
// whole run with expectedTicks. The others stop the clock by a pause or by the last find, or
// switch to the mode that counts up. Time is the engine's own, 60 frames to the second, so long
// waits cost no real minutes.
class CountdownTest : public PlayFixture {};

// "01:58" ... "01:01", "00:59" ... "00:00": what each tick shows.
std::vector<std::string> expectedTicks() {
    std::vector<std::string> out;
    // Appended piece by piece: "literal" + std::string trips GCC 12's -Wrestrict false
    // positive in optimised builds.
    const auto tick = [](const char* minutes, int s) {
        std::string text = minutes;
        // Pads to two digits: 9 gives "01:09". The opening "1:59" has no leading zero, and is not
        // a tick.
        if (s <= 9) text += '0';
        text += std::to_string(s);
        return text;
    };
    // 58 strings here and 60 from the next loop make the 118 ticks. "01:00" is absent: the display
    // goes from "01:01" straight to "00:59".
    for (int s = 58; s >= 1; --s) out.push_back(tick("01:", s));
    for (int s = 59; s >= 0; --s) out.push_back(tick("00:", s));
    return out;
}

TEST_F(CountdownTest, RunsFromOneFiftyNineToZeroInOneHundredEighteenTicks) {
    startLevel(2);
    ASSERT_EQ(display(), "1:59");
    const long startFrame = engine().frameCount() - 1;  // the frame the scene began running

    std::vector<std::string> shown;
    std::vector<long> frames;
    std::string last = display();
    bool popupOnTheTimeUpFrame = false;
    // 7500 frames, 420 more than the 7080 that 118 ticks need, so a change after "00:00" would be
    // recorded as an extra tick.
    for (int f = 0; f < 125 * 60; ++f) {
        engine().frames(1);
        if (display() != last) {
            last = display();
            shown.push_back(last);
            frames.push_back(engine().frameCount());
            if (last == "00:00")
                popupOnTheTimeUpFrame = play->countdown().isPaused() && play->popups().banner()->isVisible() &&
                                        play->popups().banner()->picture() == "Hb_PopupFail.png";
        }
    }
    EXPECT_EQ(shown, expectedTicks());
    // Fatal, because front() and back() below need a filled vector.
    ASSERT_EQ(frames.size(), 118u);
    EXPECT_NEAR(static_cast<double>(frames.front() - startFrame), 60.0, 1.0);
    for (std::size_t n = 1; n < frames.size(); ++n)
        EXPECT_NEAR(static_cast<double>(frames[n] - frames[n - 1]), 60.0, 1.0) << "tick " << n + 1;
    // Single ticks may be a frame off, but the whole run may be off by two at most, so small
    // errors must not add up.
    EXPECT_NEAR(static_cast<double>(frames.back() - startFrame), 118.0 * 60.0, 2.0);
    EXPECT_TRUE(popupOnTheTimeUpFrame);
    EXPECT_EQ(play->countdown().minutes(), 0);
    EXPECT_EQ(play->countdown().seconds(), 0);
    EXPECT_TRUE(play->isPopupOpen());
}

TEST_F(CountdownTest, APauseKeepsTheTimeAndPlayResumesItOnTheNextBeat) {
    startLevel(3);
    while (display() != "01:05") engine().frames(1);
    engine().tap(pausePoint());
    ASSERT_TRUE(play->countdown().isPaused());
    engine().wait(60.0);
    EXPECT_EQ(display(), "01:05");
    EXPECT_EQ(play->countdown().seconds(), 5);

    tapPopupButton(play->popups().playButton());
    EXPECT_FALSE(play->countdown().isPaused());
    int waited = 0;
    // The limit of 120 frames ends the loop if the clock fails to resume.
    while (display() == "01:05" && waited < 120) {
        engine().frames(1);
        ++waited;
    }
    EXPECT_EQ(display(), "01:04");
    EXPECT_LE(waited, 61);
}

TEST_F(CountdownTest, FreezesOnceTheLastObjectIsFound) {
    startLevel(13);
    findInOrder(8);
    // The level's ninth and last object is tapped separately, so the checks follow the find
    // directly.
    tapObject(9);
    ASSERT_TRUE(play->finder().isFound(9));
    EXPECT_FALSE(play->isScheduled("setTimer"));
    const std::string frozen = display();
    engine().wait(30.0);
    EXPECT_EQ(display(), frozen);
}

// The grown-ups' relaxed clock: from 00:00 up, past the two minutes and the hour,
// halted by the pause like the countdown, and no time-up ever.
TEST_F(CountdownTest, RelaxedClockCountsUpAndTimeNeverRunsOut) {
    startLevel(2, {}, {{"TimerMode", 1}});
    EXPECT_EQ(display(), "00:00");
    engine().wait(1.0);
    EXPECT_EQ(display(), "00:01");
    engine().wait(9.0);
    EXPECT_EQ(display(), "00:10");
    engine().wait(60.0);
    EXPECT_EQ(display(), "01:10");

    engine().tap(pausePoint());
    engine().wait(30.0);
    EXPECT_EQ(display(), "01:10");
    tapPopupButton(play->popups().playButton());
    // 70 seconds were shown at the pause, and 530 more make 600, which is "10:00". The 30 paused
    // seconds must not count.
    engine().wait(10 * 60.0 - 70.0);
    EXPECT_EQ(display(), "10:00");
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_FALSE(play->countdown().isPaused());
    engine().wait(55 * 60.0);
    // 600 + 3300 seconds are 65 minutes; the minutes run on past 59 without an hours field.
    EXPECT_EQ(display(), "65:00");
    EXPECT_FALSE(play->isPopupOpen());
    for (const std::string& file : effectFilesSince(0)) EXPECT_NE(file, "Try again.mp3");
}

}  // namespace
