/*
 * Runs a keypad overlay that is passed only by tapping four digits, shown as words, in their
 * order. create hands out a gate built whole or null; touches then arrive at onTouchBegan, which
 * passes them to the close button or to keyTapped. keyTapped holds each digit against code_ at
 * index tapped_ and either steps on or starts a pause with a new code. The button, the back key
 * and the finished code all leave through close, which may destroy the gate, so no member may be
 * used after it returns.
 */
#include "app/parental_gate.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/node_geometry.h"
#include "app/texts.h"
#include "engine/director.h"
#include "engine/render_sink.h"
#include "engine/services.h"

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
const engine::Color kTextColor{60, 40, 90, 255};
// Layout on the 1024 x 768 canvas; pictures are stretched to these sizes so the gate
// keeps its shape whatever the pictures' own sizes are.
constexpr engine::Vec2 kPanelCentre{512, 384};
constexpr engine::Size kPanelSize{700, 500};
constexpr engine::Size kKeySize{100, 86};
constexpr engine::Size kCloseSize{64, 64};
constexpr int kKeysPerRow = 5;
constexpr float kKeySpacing = 120;
constexpr float kFirstRowY = 318;
constexpr float kRowSpacing = 104;
constexpr float kShadeDarkness = 0.6f;
constexpr std::uint8_t kDimmedKeyOpacity = 90;
const char* const kWaitKey = "gate-wait";

// Dims the whole window under the gate.
class Shade : public engine::Node {
public:
    // The darkness follows the node's opacity: at opacity 0.5 the overlay is 0.3 dark. The
    // transform is left out because the overlay takes no position.
    void draw(engine::RenderSink& sink, const engine::Affine&, float opacity) const override {
        sink.drawBlackOverlay(kShadeDarkness * opacity);
    }
};

// Keys 1 to 9 then 0, as on a phone's keypad, five to a row.
engine::Vec2 keyPosition(int digit) {
    // Digit 7 has slot 6, so column 1 of row 1, and lands at x = 512 - 120 = 392, y = 318 - 104 =
    // 214. Digit 0 takes slot 9, the last place of the second row, at x = 752.
    const int slot = digit == 0 ? 9 : digit - 1;
    const int column = slot % kKeysPerRow;
    const int row = slot / kKeysPerRow;
    return {kPanelCentre.x + static_cast<float>(column - kKeysPerRow / 2) * kKeySpacing,
            kFirstRowY - static_cast<float>(row) * kRowSpacing};
}

}  // namespace

std::unique_ptr<ParentalGate> ParentalGate::create(std::function<void()> onRightAnswer) {
    std::unique_ptr<ParentalGate> gate(new (std::nothrow) ParentalGate());
    if (!gate) return nullptr;
    gate->onRightAnswer_ = std::move(onRightAnswer);
    // On failure the unique_ptr destroys the half-built gate; no gone hook can be set yet, so none
    // runs.
    if (!gate->init()) return nullptr;
    return gate;
}

ParentalGate::~ParentalGate() {
    // Serves a gate destroyed without close. After close the hook has been taken out, so it cannot
    // run a second time here.
    if (auto gone = std::move(gone_)) gone();
}

void ParentalGate::chooseCode() {
    // Four different digits, each drawn uniformly from those left, so no key is right
    // more often than another and tapping one key again and again never passes.
    std::array<int, kKeyCount> digits{};
    for (int i = 0; i < kKeyCount; ++i) digits[i] = i;
    engine::Random& r = engine::random();
    for (int i = 0; i < kCodeLength; ++i) {
        // Slots before i hold the digits already taken, so drawing from i onwards cannot repeat
        // one. If the first draw is slot 4, digit 4 moves to slot 0 and digit 0 waits in slot 4
        // for the later draws.
        std::swap(digits[i], digits[r.uniformInt(i, kKeyCount - 1)]);
        code_[i] = digits[i];
    }
    tapped_ = 0;
}

std::string ParentalGate::codeInWords() const {
    std::string words;
    for (int i = 0; i < kCodeLength; ++i) words += (i ? ", " : "") + digitWord(code_[i]);
    return words;
}

void ParentalGate::showCode() {
    if (words_) words_->setText(codeInWords());
    if (progress_) progress_->setText("");
    for (engine::Sprite* key : keys_) {
        if (key) key->setOpacity(waiting_ ? kDimmedKeyOpacity : 255);
    }
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    setName("ParentalGate");
    // Must come before the labels: the words label below is filled from code_.
    chooseCode();

    auto shade = std::make_unique<Shade>();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    auto title = engine::Label::create(text(Text::Text_GateTitle), kFont, 40);
    auto ask = engine::Label::create(text(Text::Text_GateAsk), kFont, 30);
    auto words = engine::Label::create(codeInWords(), kFont, 40);
    auto progress = engine::Label::create("", kFont, 36);
    auto close = engine::Sprite::create("Gate_Close.png");
    if (!shade || !panel || !title || !ask || !words || !progress || !close) return false;

    add(std::move(shade), -1);
    panel->setPosition(kPanelCentre);
    fitTo(*panel, kPanelSize);
    add(std::move(panel));
    // The panel's top edge is at 384 + 250 = 634, which puts the four lines at 584, 529, 479 and
    // 434, above the first row of keys at 318.
    const float top = kPanelCentre.y + kPanelSize.height / 2;
    const std::pair<engine::Label*, float> lines[] = {
        {add(std::move(title), 1), top - 50}, {add(std::move(ask), 1), top - 105},
        {add(std::move(words), 1), top - 155}, {add(std::move(progress), 1), top - 200}};
    for (const auto& [label, y] : lines) {
        label->setColor(kTextColor);
        label->setPosition(kPanelCentre.x, y);
    }
    words_ = lines[2].first;
    progress_ = lines[3].first;

    for (int digit = 0; digit < kKeyCount; ++digit) {
        auto key = engine::Sprite::create("Gate_Button.png");
        auto number = engine::Label::create(std::to_string(digit), kFont, 48);
        if (!key || !number) return false;
        key->setPosition(keyPosition(digit));
        fitTo(*key, kKeySize);
        // The number is a child of the key, so it is placed in the key's unscaled units and
        // inherits its scale. A picture 200 wide is scaled by 0.5 to fill 100, and the number by 2
        // to cancel it; the 0.001 floor prevents a division by zero.
        const engine::Size own = key->contentSize();
        number->setColor(kTextColor);
        number->setPosition(own.width / 2, own.height / 2);
        // The number keeps its size on a stretched key.
        number->setScale(1.0f / std::max(key->scaleX(), 1e-3f), 1.0f / std::max(key->scaleY(), 1e-3f));
        key->add(std::move(number));
        keys_[digit] = add(std::move(key), 1);
    }

    // The button's centre is (822, 594), which leaves 8 units between it and the panel's top and
    // right edges.
    close->setPosition(kPanelCentre.x + kPanelSize.width / 2 - kCloseSize.width / 2 - 8,
                       kPanelCentre.y + kPanelSize.height / 2 - kCloseSize.height / 2 - 8);
    fitTo(*close, kCloseSize);
    closeButton_ = add(std::move(close), 2);

    listenToTouches();
    listenToKeys();
    return true;
}

engine::Vec2 ParentalGate::keyCentre(int digit) const {
    if (digit < 0 || digit >= kKeyCount) return {};
    return convertToWorldSpace(boxCentre(*keys_[digit]));
}

engine::Vec2 ParentalGate::closeButtonCentre() const { return convertToWorldSpace(boxCentre(*closeButton_)); }

bool ParentalGate::onTouchBegan(const engine::Touch& touch) {
    // A closed gate still swallows touches but acts on none.
    if (closed_) return true;
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (closeButton_->boundingBox().contains(p)) {
        close(false);
        return true;
    }
    for (int digit = 0; digit < kKeyCount; ++digit) {
        if (keys_[digit]->boundingBox().contains(p)) {
            keyTapped(digit);
            return true;
        }
    }
    // Everything else is swallowed: nothing reaches the game while the gate is up.
    return true;
}

void ParentalGate::keyTapped(int digit) {
    if (waiting_) return;
    // tapped_ stays below kCodeLength here, since the fourth right digit closes the gate.
    if (digit != code_[tapped_]) {
        // A pause, then a new code: guessing one key at a time gains nothing.
        waiting_ = true;
        // The new code is in place, with tapped_ back at 0, while the label still shows the wait
        // text; showCode reveals it after the pause.
        chooseCode();
        if (words_) words_->setText(text(Text::Text_GateWait));
        if (progress_) progress_->setText("");
        for (engine::Sprite* key : keys_) key->setOpacity(kDimmedKeyOpacity);
        scheduleOnce(
            [this] {
                waiting_ = false;
                showCode();
            },
            kWrongPauseSeconds, kWaitKey);
        return;
    }
    ++tapped_;
    if (progress_) {
        std::string shown;
        for (int i = 0; i < tapped_; ++i) shown += (i ? "  " : "") + std::to_string(code_[i]);
        progress_->setText(shown);
    }
    // Kept last, because the gate may be gone when close returns.
    if (tapped_ == kCodeLength) close(true);
}

void ParentalGate::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) close(false);
}

void ParentalGate::close(bool rightAnswer) {
    if (closed_) return;
    // Set before any callback runs, so a second close from inside one does nothing.
    closed_ = true;
    // Taken out first: removing the overlay may destroy this gate at once.
    std::function<void()> onRight = std::move(onRightAnswer_);
    std::function<void()> gone = std::move(gone_);
    onRightAnswer_ = nullptr;
    gone_ = nullptr;
    engine::director().removeOverlay(this);
    // From here on only locals are used. The gone hook runs before the right answer's action.
    if (gone) gone();
    if (rightAnswer && onRight) onRight();
}
