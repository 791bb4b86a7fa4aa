// Actions that take no time: place, show, hide, call. Each does its work on its
// first step and hands the whole step back.

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {

// Base for one-shot actions: subclasses supply fire(), and step() runs it once. start() does not
// reset done_, so an instance that has fired stays done; running it again takes a clone, which
// begins with done_ false.
class InstantAction : public Action {
public:
    void start(Node& node) override { node_ = &node; }
    float step(float dt) override {
        if (!done_) {
            // Set before fire(), so a callback that leads back into this step cannot fire the
            // action twice.
            done_ = true;
            fire();
        }
        // No time is used: a sequence given 0.016 s passes all of it to the action that follows.
        return dt;
    }
    bool isDone() const override { return done_; }
    float duration() const override { return 0.0f; }

protected:
    virtual void fire() = 0;
    Node* node_ = nullptr;

private:
    bool done_ = false;
};

class Place final : public InstantAction {
public:
    explicit Place(Vec2 target) : target_(target) {}
    ActionPtr clone() const override { return std::make_unique<Place>(target_); }

private:
    void fire() override {
        // Stepped without a start, this still counts as done but moves nothing.
        if (node_) node_->setPosition(target_);
    }
    Vec2 target_;
};

class SetVisible final : public InstantAction {
public:
    explicit SetVisible(bool visible) : visible_(visible) {}
    ActionPtr clone() const override { return std::make_unique<SetVisible>(visible_); }

private:
    void fire() override {
        if (node_) node_->setVisible(visible_);
    }
    bool visible_ = true;
};

class Call final : public InstantAction {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    // Copies the function object: values it captured are duplicated, while captured pointers and
    // references still lead to the same objects, which must outlive every clone.
    ActionPtr clone() const override { return std::make_unique<Call>(fn_); }

private:
    void fire() override {
        if (fn_) fn_();
    }
    std::function<void()> fn_;
};

}  // namespace

namespace actions {

ActionPtr place(Vec2 target) { return std::make_unique<Place>(target); }
ActionPtr show() { return std::make_unique<SetVisible>(true); }
ActionPtr hide() { return std::make_unique<SetVisible>(false); }
ActionPtr call(std::function<void()> fn) { return std::make_unique<Call>(std::move(fn)); }

}  // namespace actions

}  // namespace engine
