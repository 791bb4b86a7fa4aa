/*
 * Shows a short text on a panel, holds it, fades it out and then removes itself from the
 * director's overlays. init builds the label and panel and starts the sequence of delay, fade and
 * dismissal; a touch takes the shortcut to the same dismiss.
 */
#include "host/notice_overlay.h"

#include <algorithm>
#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {

constexpr float kPadding = 24.0f;
constexpr float kNoticeY = 120.0f;

// Takes a node's opacity from where it is down to 0.
class FadeOut final : public engine::IntervalAction {
public:
    explicit FadeOut(float seconds) : IntervalAction(seconds) {}
    void start(engine::Node& node) override {
        node_ = &node;
        from_ = node.opacity();
    }
    void apply(float p) override {
        // Scales from the starting opacity: from 200, p = 0.25 gives 150 and p = 1 gives 0. The
        // clamp keeps an overshooting p from leaving the byte's range.
        if (node_) node_->setOpacity(static_cast<std::uint8_t>(static_cast<float>(from_) * (1.0f - std::clamp(p, 0.0f, 1.0f))));
    }
    // Copies the duration only; the node and starting opacity are set when the clone starts.
    engine::ActionPtr clone() const override { return std::make_unique<FadeOut>(duration_); }

private:
    engine::Node* node_ = nullptr;
    std::uint8_t from_ = 255;
};

}  // namespace

std::unique_ptr<NoticeOverlay> NoticeOverlay::create(const std::string& text) {
    std::unique_ptr<NoticeOverlay> notice(new (std::nothrow) NoticeOverlay());
    if (!notice) return nullptr;
    // Must be set before init, which builds the label from it.
    notice->text_ = text;
    if (!notice->init()) return nullptr;
    return notice;
}

bool NoticeOverlay::init() {
    if (!Layer::init()) return false;
    setName("Notice");
    auto label = engine::Label::create(text_, "Marker Felt.ttf", 32);
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!label || !panel) return false;
    const float x = contentSize().width / 2;
    const engine::Size text = label->contentSize();
    const engine::Size own = panel->contentSize();
    panel->setPosition(x, kNoticeY);
    // Guards the division. A 200 x 40 text on a 100 x 50 panel gives scales of 2.48 and 1.28.
    if (own.width > 0 && own.height > 0)
        panel->setScale((text.width + 2 * kPadding) / own.width, (text.height + kPadding) / own.height);
    label->setColor({60, 40, 90, 255});
    label->setPosition(x, kNoticeY);
    add(std::move(panel));
    add(std::move(label), 1);

    // The layer's opacity reaches its children when drawn.
    std::vector<engine::ActionPtr> steps;
    steps.push_back(engine::actions::delay(kShowSeconds));
    steps.push_back(std::make_unique<FadeOut>(kFadeSeconds));
    steps.push_back(engine::actions::call([this] { dismiss(); }));
    runAction(engine::actions::sequence(std::move(steps)));
    listenToTouches();
    return true;
}

bool NoticeOverlay::onTouchBegan(const engine::Touch&) {
    dismiss();
    return true;
}

void NoticeOverlay::dismiss() {
    // A touch and the end of the sequence can both arrive here; only the first removes the
    // overlay.
    if (dismissed_) return;
    dismissed_ = true;
    engine::director().removeOverlay(this);
}
