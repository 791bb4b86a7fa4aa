// The node's side of actions: running, counting, stopping and stepping them.

#include <algorithm>

#include "engine/scene_graph_host.h"
#include "engine/node.h"

namespace engine {

void Node::runAction(ActionPtr action) {
    if (!action) return;
    action->start(*this);
    actions_.push_back(std::move(action));
}

void Node::stopAllActions() {
    if (steppingActions_) {
        // One of them is inside its step right now: keep them alive until it returns.
        for (auto& a : actions_) retiredActions_.push_back(std::move(a));
        actions_.clear();
        actionsStopped_ = true;
        return;
    }
    actions_.clear();
}

int Node::numberOfRunningActions() const {
    return static_cast<int>(
        std::count_if(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return !a->isDone(); }));
}

void Node::stepActions(float dt) {
    if (actions_.empty() || steppingActions_) return;
    DispatchMark scope(sceneGraphHost());
    steppingActions_ = true;
    actionsStopped_ = false;
    const bool wasRunning = running_;
    // Actions run from inside a step are appended and first stepped next frame.
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (actionsStopped_ || (wasRunning && !running_)) break;
        Action& a = *actions_[i];
        if (!a.isDone()) a.step(dt);
    }
    steppingActions_ = false;
    actionsStopped_ = false;
    retiredActions_.clear();
    std::erase_if(actions_, [](const ActionPtr& a) { return a->isDone(); });
}

}  // namespace engine
