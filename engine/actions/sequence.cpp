// Sequence and repeat-forever: composite actions that hand leftover time on.

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {
        std::erase_if(steps_, [](const ActionPtr& a) { return !a; });
    }

    void start(Node& node) override {
        node_ = &node;
        index_ = 0;
        if (!steps_.empty()) steps_[0]->start(node);
    }

    float step(float dt) override {
        // A step that ends exactly on a boundary still enters the next steps with no
        // time left, so instant ones right after it happen in this same step.
        float left = dt;
        while (index_ < steps_.size()) {
            left = steps_[index_]->step(left);
            if (!steps_[index_]->isDone()) return 0.0f;
            ++index_;
            if (index_ < steps_.size() && node_) steps_[index_]->start(*node_);
        }
        return left;
    }

    bool isDone() const override { return index_ >= steps_.size(); }

    float duration() const override {
        float total = 0.0f;
        for (const auto& s : steps_) {
            if (s->duration() < 0.0f) return -1.0f;
            total += s->duration();
        }
        return total;
    }

    ActionPtr clone() const override {
        std::vector<ActionPtr> copies;
        copies.reserve(steps_.size());
        for (const auto& s : steps_) copies.push_back(s->clone());
        return std::make_unique<Sequence>(std::move(copies));
    }

private:
    std::vector<ActionPtr> steps_;
    std::size_t index_ = 0;
    Node* node_ = nullptr;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(ActionPtr inner)
        : prototype_(std::move(inner)), timeless_(!prototype_ || prototype_->duration() <= 0.0f) {}

    void start(Node& node) override {
        node_ = &node;
        current_ = prototype_ ? prototype_->clone() : nullptr;
        if (current_) current_->start(node);
    }

    float step(float dt) override {
        if (!current_ || !node_) return dt;
        // Bounds the work of one huge step over very short cycles.
        constexpr int kMaxCyclesPerStep = 10000;
        float left = dt;
        for (int cycle = 0; cycle < kMaxCyclesPerStep; ++cycle) {
            left = current_->step(left);
            if (!current_->isDone()) return 0.0f;
            current_ = prototype_->clone();
            current_->start(*node_);
            // Leftover time carries into the next cycle, so the rhythm never drifts.
            if (timeless_ || left <= 0.0f) return 0.0f;
        }
        return 0.0f;
    }

    bool isDone() const override { return !current_; }
    float duration() const override { return -1.0f; }
    ActionPtr clone() const override {
        return std::make_unique<RepeatForever>(prototype_ ? prototype_->clone() : nullptr);
    }

private:
    ActionPtr prototype_;
    // A cycle that takes no time would spin for ever: one cycle per step then.
    bool timeless_ = false;
    ActionPtr current_;
    Node* node_ = nullptr;
};

}  // namespace

namespace actions {

ActionPtr sequence(std::vector<ActionPtr> steps) { return std::make_unique<Sequence>(std::move(steps)); }

ActionPtr repeatForever(ActionPtr inner) {
    if (!inner) return nullptr;
    return std::make_unique<RepeatForever>(std::move(inner));
}

}  // namespace actions

}  // namespace engine
