// Actions with a duration: the base stepping rule and move-to, scale-to, rotate-to, delay.

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {
constexpr float kEndSlack = 1e-6f;
}  // namespace

IntervalAction::IntervalAction(float seconds) : duration_(std::max(0.0f, seconds)) {}

float IntervalAction::step(float dt) {
    if (isDone()) return dt;
    dt = std::max(0.0f, dt);
    if (duration_ <= 0.0f) {
        started_ = true;
        elapsed_ = 0.0f;
        apply(1.0f);
        return dt;
    }
    started_ = true;
    const float remaining = duration_ - elapsed_;
    // Within kEndSlack of the end counts as the end, so float sums of frame times
    // (60 x 1/60 s) finish on the frame that reaches the duration, not one later.
    if (dt + kEndSlack >= remaining) {
        elapsed_ = duration_;
        apply(1.0f);
        return std::max(0.0f, dt - remaining);
    }
    elapsed_ += dt;
    apply(std::min(1.0f, elapsed_ / duration_));
    return 0.0f;
}

bool IntervalAction::isDone() const { return started_ && elapsed_ >= duration_; }

namespace {

class MoveTo final : public IntervalAction {
public:
    MoveTo(float seconds, Vec2 target) : IntervalAction(seconds), target_(target) {}
    void start(Node& node) override {
        node_ = &node;
        from_ = node.position();
    }
    void apply(float p) override {
        if (node_) node_->setPosition(from_ + (target_ - from_) * p);
    }
    ActionPtr clone() const override { return std::make_unique<MoveTo>(duration_, target_); }

private:
    Vec2 target_;
    Vec2 from_;
    Node* node_ = nullptr;
};

class ScaleTo final : public IntervalAction {
public:
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), toX_(sx), toY_(sy) {}
    void start(Node& node) override {
        node_ = &node;
        fromX_ = node.scaleX();
        fromY_ = node.scaleY();
    }
    void apply(float p) override {
        if (node_) node_->setScale(fromX_ + (toX_ - fromX_) * p, fromY_ + (toY_ - fromY_) * p);
    }
    ActionPtr clone() const override { return std::make_unique<ScaleTo>(duration_, toX_, toY_); }

private:
    float toX_ = 1.0f, toY_ = 1.0f;
    float fromX_ = 1.0f, fromY_ = 1.0f;
    Node* node_ = nullptr;
};

// Turns straight from the start angle to the target, the way the numbers say (no
// wrapping to the shorter way round).
class RotateTo final : public IntervalAction {
public:
    RotateTo(float seconds, float degrees) : IntervalAction(seconds), to_(degrees) {}
    void start(Node& node) override {
        node_ = &node;
        from_ = node.rotation();
    }
    void apply(float p) override {
        if (node_) node_->setRotation(from_ + (to_ - from_) * p);
    }
    ActionPtr clone() const override { return std::make_unique<RotateTo>(duration_, to_); }

private:
    float to_ = 0.0f;
    float from_ = 0.0f;
    Node* node_ = nullptr;
};

class Delay final : public IntervalAction {
public:
    explicit Delay(float seconds) : IntervalAction(seconds) {}
    void start(Node&) override {}
    void apply(float) override {}
    ActionPtr clone() const override { return std::make_unique<Delay>(duration_); }
};

}  // namespace

namespace actions {

ActionPtr moveTo(float seconds, Vec2 target) { return std::make_unique<MoveTo>(seconds, target); }
ActionPtr scaleTo(float seconds, float uniformScale) {
    return std::make_unique<ScaleTo>(seconds, uniformScale, uniformScale);
}
ActionPtr scaleTo(float seconds, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(seconds, scaleX, scaleY);
}
ActionPtr rotateTo(float seconds, float degrees) { return std::make_unique<RotateTo>(seconds, degrees); }
ActionPtr delay(float seconds) { return std::make_unique<Delay>(seconds); }

}  // namespace actions

}  // namespace engine
