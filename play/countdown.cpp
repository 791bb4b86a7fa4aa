// The countdown: 1:59 at the start, one tick a second. 01:00 is never shown: the tick
// that empties the first minute shows 00:59 at once, so 118 ticks reach 00:00.
// With the grown-ups' relaxed clock the same tick counts the time played up from 00:00
// instead, and time never runs out.

#include <string>

#include "play/number_text.h"
#include "play/play_area.h"

namespace {

// Minutes of the relaxed clock: two digits at least, so an hour reads "60", not "060".
std::string minutesText(int minutes) { return minutes <= 9 ? zeroLedText(minutes) : decimalText(minutes); }

}  // namespace

void PlayArea::countUp() {
    if (++timerSeconds == 60) {
        timerSeconds = 0;
        ++timerMinutes;
    }
    minutesLabel->setText(minutesText(timerMinutes));
    secondsLabel->setText(timerSeconds <= 9 ? zeroLedText(timerSeconds) : decimalText(timerSeconds));
}

void PlayArea::setTimer() {
    if (isTimerPaused) return;
    if (isRelaxedClock) {
        countUp();
        return;
    }
    --timerSeconds;
    if (timerSeconds == 0 && timerMinutes == 0) {
        isTimerPaused = true;
        OpenPopup(PopupKind_TimeUp);
        minutesLabel->setText(zeroLedText(timerMinutes));
        secondsLabel->setText(zeroLedText(timerSeconds));
    } else if (timerSeconds == 0) {
        timerMinutes = 0;
        timerSeconds = 59;
        minutesLabel->setText(zeroLedText(timerMinutes));
        secondsLabel->setText(decimalText(timerSeconds));
    } else if (timerSeconds <= 9) {
        minutesLabel->setText(zeroLedText(timerMinutes));
        secondsLabel->setText(zeroLedText(timerSeconds));
    } else {
        minutesLabel->setText(zeroLedText(timerMinutes));
        secondsLabel->setText(decimalText(timerSeconds));
    }
}
