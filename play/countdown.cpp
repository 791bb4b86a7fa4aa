// The countdown: 1:59 at the start, one tick a second. 01:00 is never shown: the tick
// that empties the first minute shows 00:59 at once, so 118 ticks reach 00:00.

#include "play/number_text.h"
#include "play/play_area.h"

void PlayArea::setTimer() {
    if (isTimerPaused) return;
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
