/*
 * Turns a press on the hint button into one spent hint and a marker over an object. pressAt does
 * all the checking, while spend lowers the count unconditionally, so a direct caller must make
 * sure a hint is left. The counter, button and marker have to be handed over before the first
 * press.
 */
#include "play/hints.h"

#include "app/button_feedback.h"
#include "engine/action.h"
#include "play/finder.h"
#include "play/number_text.h"

void Hints::showCountOn(engine::Label& counter) {
    counter_ = &counter;
    counter_->setText(decimalText(count_));
}

void Hints::pressAt(engine::Vec2 point) {
    if (!button_->boundingBox().contains(point)) return;
    if (counter_->numberOfRunningActions() != 0 || count_ == 0) return;
    playSoundEffect("Tap Button.mp3");
    // This action is what the check above sees as the cooldown; it changes nothing on the label.
    counter_->runAction(engine::actions::delay(kCooldownSeconds));
    spend();
}

void Hints::spend() {
    --count_;
    counter_->setText(decimalText(count_));
    const int next = finder_.firstNotFound();
    if (engine::Sprite* object = finder_.object(next)) {
        marker_->setPosition(object->position());
        marker_->restart();
    }
}
