/*
 * Holds one pair of minutes and seconds and moves it by a second per tick, down for the countdown
 * or up for the relaxed clock. showOn has to come first, because start(true) and tick() write
 * through the label pointers without a null check. While paused, tick() returns at once, so the
 * time stands still even though ticks keep coming.
 */
#include "play/countdown.h"

#include <string>

#include "play/number_text.h"

namespace {

// Minutes of the relaxed clock: two digits at least, so an hour reads "60", not "060".
std::string minutesText(int minutes) { return minutes <= 9 ? zeroLedText(minutes) : decimalText(minutes); }

}  // namespace

void Countdown::showOn(engine::Label& minutes, engine::Label& colon, engine::Label& seconds) {
    minutesLabel_ = &minutes;
    colonLabel_ = &colon;
    secondsLabel_ = &seconds;
}

void Countdown::start(bool relaxed) {
    relaxed_ = relaxed;
    // The relaxed clock counts from the zeros a new Countdown holds, so only its labels are
    // written. The countdown sets its fields and leaves the labels to the next tick.
    if (relaxed_) {
        minutesLabel_->setText(zeroLedText(0));
        secondsLabel_->setText(zeroLedText(0));
    } else {
        minutes_ = kStartMinutes;
        seconds_ = kStartSeconds;
    }
}

void Countdown::set(int minutes, int seconds) {
    minutes_ = minutes;
    seconds_ = seconds;
}

void Countdown::countUp() {
    if (++seconds_ == 60) {
        seconds_ = 0;
        ++minutes_;
    }
    minutesLabel_->setText(minutesText(minutes_));
    secondsLabel_->setText(seconds_ <= 9 ? zeroLedText(seconds_) : decimalText(seconds_));
}

bool Countdown::tick() {
    if (paused_) return false;
    if (relaxed_) {
        countUp();
        return false;
    }
    --seconds_;
    if (seconds_ == 0 && minutes_ == 0) {
        // Pausing here makes later ticks return false, so the end of time is reported once unless
        // resume() is called.
        paused_ = true;
        minutesLabel_->setText(zeroLedText(minutes_));
        secondsLabel_->setText(zeroLedText(seconds_));
        return true;
    }
    if (seconds_ == 0) {
        // A tick from 1:01 gives 1:00, which turns into 0:59 here. Minutes go straight to 0
        // instead of down by one, so this step expects a time under two minutes.
        minutes_ = 0;
        seconds_ = 59;
        minutesLabel_->setText(zeroLedText(minutes_));
        secondsLabel_->setText(decimalText(seconds_));
    } else if (seconds_ <= 9) {
        minutesLabel_->setText(zeroLedText(minutes_));
        secondsLabel_->setText(zeroLedText(seconds_));
    } else {
        minutesLabel_->setText(zeroLedText(minutes_));
        secondsLabel_->setText(decimalText(seconds_));
    }
    return false;
}
