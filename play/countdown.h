#pragma once
// The countdown: 1:59 at the start, one tick a second. 01:00 is never shown: the tick
// that empties the first minute shows 00:59 at once, so 118 ticks reach 00:00.
// With the grown-ups' relaxed clock the same tick counts the time played up from 00:00
// instead, and time never runs out.

#include "engine/label.h"

class Countdown {
public:
    static constexpr int kStartMinutes = 1;
    static constexpr int kStartSeconds = 59;

    void showOn(engine::Label& minutes, engine::Label& colon, engine::Label& seconds);
    // Starts the countdown, or the relaxed clock at 00:00.
    void start(bool relaxed);
    // One second. True when this tick ran the time out.
    bool tick();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    // Sets the time left without showing it (the next tick shows it).
    void set(int minutes, int seconds);

    bool isPaused() const { return paused_; }
    bool isRelaxed() const { return relaxed_; }
    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    engine::Label* minutesLabel() const { return minutesLabel_; }
    engine::Label* colonLabel() const { return colonLabel_; }
    engine::Label* secondsLabel() const { return secondsLabel_; }

private:
    void countUp();

    bool paused_ = false;
    bool relaxed_ = false;
    int minutes_ = 0;
    int seconds_ = 0;
    engine::Label* minutesLabel_ = nullptr;
    engine::Label* colonLabel_ = nullptr;
    engine::Label* secondsLabel_ = nullptr;
};
