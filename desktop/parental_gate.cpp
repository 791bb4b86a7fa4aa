/*
 * Shows a sum with three answer buttons and runs a callback when the right one is tapped. create()
 * stores the callback and runs init(), which draws the numbers through chooseSum() before building
 * the labels that show them. Touches and the back key lead to close(), which removes the gate from
 * the director, then runs the gone hook, then the callback if the answer was right. closed_ makes
 * the first close final. The layer owns the child nodes; buttons_ and closeButton_ just point at
 * them.
 */
#include "desktop/parental_gate.h"

#include <algorithm>
#include <string>

#include "engine/director.h"
#include "engine/render_sink.h"
#include "engine/services.h"

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
const engine::Color kTextColor{60, 40, 90, 255};
// Layout on the 1024 x 768 canvas; pictures are stretched to these sizes so the gate
// keeps its shape whatever the pictures' own sizes are.
constexpr engine::Vec2 kPanelCentre{512, 384};
constexpr engine::Size kPanelSize{640, 420};
constexpr engine::Size kButtonSize{150, 110};
constexpr engine::Size kCloseSize{64, 64};
constexpr float kButtonsY = 290;
constexpr float kButtonSpacing = 190;
constexpr float kShadeDarkness = 0.6f;

// Dims the whole window under the gate.
class Shade : public engine::Node {
public:
    // The transform is ignored because the overlay covers the window; at half opacity the darkness
    // is 0.6 * 0.5 = 0.3.
    void draw(engine::RenderSink& sink, const engine::Affine&, float opacity) const override {
        sink.drawBlackOverlay(kShadeDarkness * opacity);
    }
};

// Scales the two axes separately: a 320 x 210 picture fitted to 640 x 420 gets 2 and 2. A node
// without size keeps its scale, so there is no division by zero.
void fitTo(engine::Node& node, engine::Size size) {
    const engine::Size own = node.contentSize();
    if (own.width > 0 && own.height > 0) node.setScale(size.width / own.width, size.height / own.height);
}

engine::Vec2 boxCentre(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    return {box.midX(), box.midY()};
}

}  // namespace

std::unique_ptr<ParentalGate> ParentalGate::create(std::function<void()> onRightAnswer) {
    std::unique_ptr<ParentalGate> gate(new (std::nothrow) ParentalGate());
    if (!gate) return nullptr;
    gate->onRightAnswer_ = std::move(onRightAnswer);
    if (!gate->init()) return nullptr;
    return gate;
}

// Covers a gate destroyed without close(). After close() the hook has been moved out and gone_ is
// empty, so it does not run twice.
ParentalGate::~ParentalGate() {
    if (auto gone = std::move(gone_)) gone();
}

void ParentalGate::chooseSum() {
    engine::Random& r = engine::random();
    first_ = r.uniformInt(11, 49);
    second_ = r.uniformInt(11, 49);
    const int right = first_ + second_;
    // Drawn before the wrong numbers, so the right answer's place does not depend on them.
    const int rightButton = r.uniformInt(0, kAnswerCount - 1);
    for (int i = 0; i < kAnswerCount; ++i) {
        if (i == rightButton) {
            answers_[i] = right;
            continue;
        }
        // Near misses, all different, so the answer has to be worked out.
        int wrong = right;
        // Starting from wrong == right makes the loop draw at least once. The search covers just
        // the slots before i, since later ones are not filled yet. For 23 + 31 = 54 a draw of 7
        // gives 61 or 47. There are 18 candidates and at most one earlier wrong answer, so a free
        // one is always left.
        while (wrong == right || std::find(answers_.begin(), answers_.begin() + i, wrong) != answers_.begin() + i) {
            const int offset = r.uniformInt(1, 9);
            wrong = r.uniformInt(0, 1) ? right + offset : right - offset;
        }
        answers_[i] = wrong;
    }
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    setName("ParentalGate");
    chooseSum();

    auto shade = std::make_unique<Shade>();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    auto title = engine::Label::create("Grown-ups only!", kFont, 40);
    auto question = engine::Label::create(
        "What is " + std::to_string(first_) + " + " + std::to_string(second_) + "?", kFont, 48);
    auto close = engine::Sprite::create("Gate_Close.png");
    if (!shade || !panel || !title || !question || !close) return false;

    add(std::move(shade), -1);
    panel->setPosition(kPanelCentre);
    fitTo(*panel, kPanelSize);
    add(std::move(panel));
    title->setColor(kTextColor);
    title->setPosition(kPanelCentre.x, kPanelCentre.y + 140);
    add(std::move(title), 1);
    question->setColor(kTextColor);
    question->setPosition(kPanelCentre.x, kPanelCentre.y + 60);
    add(std::move(question), 1);

    for (int i = 0; i < kAnswerCount; ++i) {
        auto button = engine::Sprite::create("Gate_Button.png");
        auto number = engine::Label::create(std::to_string(answers_[i]), kFont, 48);
        if (!button || !number) return false;
        // i - 1 centres the row on the panel: the buttons stand at x = 322, 512 and 702.
        button->setPosition(kPanelCentre.x + static_cast<float>(i - 1) * kButtonSpacing, kButtonsY);
        fitTo(*button, kButtonSize);
        const engine::Size own = button->contentSize();
        number->setColor(kTextColor);
        // A child is placed in the button's own unscaled units, hence half of its content size. A
        // button scaled by 2 gets a number scaled by 0.5, which cancels out; the 1e-3 floor keeps
        // the division from meeting zero.
        number->setPosition(own.width / 2, own.height / 2);
        // The number keeps its size on a stretched button.
        number->setScale(1.0f / std::max(button->scaleX(), 1e-3f), 1.0f / std::max(button->scaleY(), 1e-3f));
        button->add(std::move(number));
        buttons_[i] = add(std::move(button), 1);
    }

    // Puts the button 8 units inside the panel's top right corner: its centre is (792, 554), and
    // its right edge at 824 faces the panel's at 832.
    close->setPosition(kPanelCentre.x + kPanelSize.width / 2 - kCloseSize.width / 2 - 8,
                       kPanelCentre.y + kPanelSize.height / 2 - kCloseSize.height / 2 - 8);
    fitTo(*close, kCloseSize);
    closeButton_ = add(std::move(close), 2);

    listenToTouches();
    listenToKeys();
    return true;
}

int ParentalGate::answerOn(int button) const {
    // 0 marks an index out of range and cannot be mistaken for an answer: the smallest sum is 22
    // and the largest offset 9, so answers start at 13.
    return button >= 0 && button < kAnswerCount ? answers_[button] : 0;
}

// Needs a successful init(), which sets the button pointers. Bounding boxes are in this layer's
// space, so the centre is converted to world space.
engine::Vec2 ParentalGate::answerButtonCentre(int button) const {
    if (button < 0 || button >= kAnswerCount) return {};
    return convertToWorldSpace(boxCentre(*buttons_[button]));
}

engine::Vec2 ParentalGate::closeButtonCentre() const { return convertToWorldSpace(boxCentre(*closeButton_)); }

bool ParentalGate::onTouchBegan(const engine::Touch& touch) {
    if (closed_) return true;
    // The boxes below are in the layer's space, so the touch is brought there first.
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (closeButton_->boundingBox().contains(p)) {
        close(false);
        return true;
    }
    for (int i = 0; i < kAnswerCount; ++i) {
        if (buttons_[i]->boundingBox().contains(p)) {
            // The comparison is made before the call, and no member is read after it, since
            // close() may destroy the gate.
            close(answers_[i] == first_ + second_);
            return true;
        }
    }
    // Everything else is swallowed: nothing reaches the game while the gate is up.
    return true;
}

void ParentalGate::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) close(false);
}

void ParentalGate::close(bool rightAnswer) {
    if (closed_) return;
    closed_ = true;
    // Taken out first: removing the overlay may destroy this gate at once.
    std::function<void()> onRight = std::move(onRightAnswer_);
    std::function<void()> gone = std::move(gone_);
    // A moved-from std::function may still hold something, so both are emptied by hand; otherwise
    // the destructor could run the hook a second time.
    onRightAnswer_ = nullptr;
    gone_ = nullptr;
    engine::director().removeOverlay(this);
    // From here on just the locals are used, as the gate may be gone.
    if (gone) gone();
    if (rightAnswer && onRight) onRight();
}
