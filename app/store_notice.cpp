/*
 * Builds a one-line notice, a text over a stretched panel, when the store's state is anything but
 * saving. The caller owns the returned node and must accept null, which means either nothing to
 * report or a picture or label that could not be made.
 */
#include "app/store_notice.h"

#include "app/texts.h"
#include "engine/label.h"
#include "engine/services.h"
#include "engine/sprite.h"

namespace {

constexpr float kTextSize = 22.0f;
// The panel's rim is drawn inside its box: the text keeps clear of its rounded ends.
constexpr float kPaddingX = 40.0f;
constexpr float kPaddingY = 10.0f;
// 1024 - 80 - 40 = 904 units for the text, so the padded panel is at most 984 wide.
constexpr float kMaxTextWidth = 1024.0f - 2 * kPaddingX - 40.0f;

}  // namespace

std::unique_ptr<engine::Node> makeStoreNotice(engine::Vec2 at) {
    const engine::StoreState state = engine::store().state();
    if (state == engine::StoreState::StoreState_Saving) return nullptr;
    const std::string words = state == engine::StoreState::StoreState_OpenElsewhere
                                  ? text(Text::Text_OpenElsewhere) + ". " + text(Text::Text_ProgressNotKept) + "."
                                  : text(Text::Text_ProgressNotKept) + ".";
    auto label = engine::Label::create(words, "Marker Felt.ttf", kTextSize);
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!label || !panel) return nullptr;
    auto notice = std::make_unique<engine::Node>();
    notice->setName("StoreNotice");
    notice->setPosition(at);
    // Long words (German, Portuguese) are brought down to fit the canvas.
    engine::Size textSize = label->contentSize();
    if (textSize.width > kMaxTextWidth) {
        label->setScale(kMaxTextWidth / textSize.width);
        // Both values are worked out from the old size before it is replaced: a text of 1130 by 40
        // becomes 904 by 32, and the panel is then sized to 984 by 52.
        textSize = {kMaxTextWidth, textSize.height * kMaxTextWidth / textSize.width};
    }
    const engine::Size own = panel->contentSize();
    if (own.width > 0 && own.height > 0)
        panel->setScale((textSize.width + 2 * kPaddingX) / own.width, (textSize.height + 2 * kPaddingY) / own.height);
    panel->setOpacity(220);
    label->setColor({60, 40, 90, 255});
    notice->add(std::move(panel));
    notice->add(std::move(label), 1);
    return notice;
}
