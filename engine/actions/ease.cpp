// Back easing: the standard curves with overshoot 1.70158 (in-out: 1.70158 * 1.525),
// applied to the progress of an interval action.

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {

constexpr float kOvershoot = 1.70158f;
constexpr float kInOutOvershoot = kOvershoot * 1.525f;

using Curve = float (*)(float);

// Bends the progress of another interval action. The stepping inherited from IntervalAction keeps
// the time here, and the inner action only receives start() and apply(), so its own elapsed time
// never moves.
class Ease final : public IntervalAction {
public:
    Ease(std::unique_ptr<IntervalAction> inner, Curve curve)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}

    void start(Node& node) override { inner_->start(node); }
    // Back curves leave the range 0 to 1, so the inner action must accept progress below 0 or
    // above 1.
    void apply(float p) override { inner_->apply(curve_(p)); }
    ActionPtr clone() const override {
        ActionPtr copy = inner_->clone();
        auto* interval = dynamic_cast<IntervalAction*>(copy.get());
        if (!interval) return copy;
        // Ownership moves from the base pointer to the interval pointer; without the release both
        // would delete the same object.
        copy.release();
        return std::make_unique<Ease>(std::unique_ptr<IntervalAction>(interval), curve_);
    }

private:
    std::unique_ptr<IntervalAction> inner_;
    Curve curve_ = nullptr;
};

ActionPtr wrap(ActionPtr inner, Curve curve) {
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    // Null and actions that are not intervals come back unchanged, with no easing.
    if (!interval) return inner;
    inner.release();
    return std::make_unique<Ease>(std::unique_ptr<IntervalAction>(interval), curve);
}

}  // namespace

float easeBackInCurve(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Dips below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return t * t * ((kOvershoot + 1.0f) * t - kOvershoot);
}

float easeBackOutCurve(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = t - 1.0f;
    // The mirror of the ease-in: t = 0.5 gives about 1.088, past the target before settling on 1.
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

float easeBackInOutCurve(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float u = t * 2.0f;
    // Each half runs its curve at double speed and half height: t = 0.25 gives about -0.1, t =
    // 0.75 about 1.1.
    if (u < 1.0f) return 0.5f * (u * u * ((kInOutOvershoot + 1.0f) * u - kInOutOvershoot));
    u -= 2.0f;
    return 0.5f * (u * u * ((kInOutOvershoot + 1.0f) * u + kInOutOvershoot) + 2.0f);
}

namespace actions {

ActionPtr easeBackIn(ActionPtr inner) { return wrap(std::move(inner), &easeBackInCurve); }
ActionPtr easeBackOut(ActionPtr inner) { return wrap(std::move(inner), &easeBackOutCurve); }
ActionPtr easeBackInOut(ActionPtr inner) { return wrap(std::move(inner), &easeBackInOutCurve); }

}  // namespace actions

}  // namespace engine
