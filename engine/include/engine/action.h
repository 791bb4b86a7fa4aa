#pragma once
// Timed actions run on nodes. An action is owned by the node that runs it.
//
// Stepping rule: step(dt) uses up as much of dt as the action needs and returns
// the rest, so a sequence moves on exactly at a step boundary and passes through
// instant steps (place, show, hide, call) in the same frame that reaches them.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

class Action {
public:
    virtual ~Action() = default;
    // Called once when the action begins on its target (start values are taken here).
    virtual void start(Node& target) = 0;
    // Advances by dt seconds; returns the time not used (0 while still running).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds from start to end; 0 for instant actions, negative for endless ones.
    virtual float duration() const = 0;
    // A fresh, unstarted copy (used by repeatForever).
    virtual ActionPtr clone() const = 0;
};

// An action with a fixed duration whose effect is a function of progress 0..1.
// Easing wraps one of these and bends its progress (back curves overshoot past 0..1).
class IntervalAction : public Action {
public:
    explicit IntervalAction(float seconds);
    float step(float dt) override;
    bool isDone() const override;
    float duration() const override { return duration_; }
    // Applies the effect for progress p (0 = start, 1 = end; may overshoot when eased).
    virtual void apply(float p) = 0;

protected:
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool started_ = false;
};

namespace actions {

ActionPtr moveTo(float seconds, Vec2 target);
ActionPtr place(Vec2 target);
ActionPtr scaleTo(float seconds, float uniformScale);
ActionPtr scaleTo(float seconds, float scaleX, float scaleY);
ActionPtr rotateTo(float seconds, float degrees);
ActionPtr delay(float seconds);
ActionPtr show();
ActionPtr hide();
ActionPtr call(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
// Convenience: sequence(a, b, c) with move-only arguments.
template <class... A>
ActionPtr sequenceOf(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequence(std::move(v));
}
ActionPtr repeatForever(ActionPtr inner);
// Easing of an interval action (moveTo, scaleTo, rotateTo, delay). Overshoot 1.70158;
// in-out uses 1.70158 * 1.525. Passing anything else returns it unchanged.
ActionPtr easeBackIn(ActionPtr inner);
ActionPtr easeBackOut(ActionPtr inner);
ActionPtr easeBackInOut(ActionPtr inner);

}  // namespace actions

// The standard back curves, t in 0..1.
float easeBackInCurve(float t);
float easeBackOutCurve(float t);
float easeBackInOutCurve(float t);

}  // namespace engine
