// Two hints per attempt. A hint lowers the counter and plays a particle effect over the
// lowest-numbered object not found yet; an action on the counter is the 1 s cooldown.

#include "app/button_feedback.h"
#include "engine/action.h"
#include "play/number_text.h"
#include "play/play_area.h"

void PlayArea::tryHint() {
    if (!hintButton->boundingBox().contains(touchPosition)) return;
    if (hintCountLabel->numberOfRunningActions() != 0 || hintCount == 0) return;
    playSoundEffect("Tap Button.mp3");
    hintCountLabel->runAction(engine::actions::delay(kHintCooldownSeconds));
    setHint();
}

void PlayArea::setHint() {
    --hintCount;
    hintCountLabel->setText(decimalText(hintCount));
    for (int i = 1; i <= objectCount && i < kArraySize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (objectFound[k]) continue;
        if (objectSprite[k]) {
            hintParticle->setPosition(objectSprite[k]->position());
            hintParticle->restart();
        }
        return;
    }
}
