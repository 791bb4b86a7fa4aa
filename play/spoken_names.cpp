// Spoken names: a card in the item panel says its object's name, in the language the
// game shows (the voice line is found in that language's folder first). A card is a
// picture in a slot, shown or growing in; found and queued ones are not cards.

#include <cstdio>

#include "app/button_feedback.h"
#include "app/globals.h"
#include "app/settings.h"
#include "engine/services.h"
#include "play/play_area.h"

bool PlayArea::sayCardName() {
    for (int i = 1; i <= objectCount && i < kArraySize; ++i) {
        const engine::Sprite* card = panelSprite[static_cast<std::size_t>(i)];
        if (!card || !card->isVisible() || card->scaleX() <= 0.0f) continue;
        if (!card->boundingBox().contains(touchPosition)) continue;
        if (!spokenNamesChosen()) return true;
        char name[64];
        std::snprintf(name, sizeof name, "HbName_Item%d_Number%d.mp3", WhichLevel, i);
        if (nameVoiceId) engine::audio().stopEffect(nameVoiceId);
        nameVoiceId = playSoundEffect(name);
        return true;
    }
    return false;
}
