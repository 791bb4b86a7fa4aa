// The node's scheduled calls: one-shot and repeating, keyed, stepped by running time.

#include <algorithm>
#include <cmath>

#include "engine/scene_graph_host.h"
#include "engine/node.h"

namespace engine {

namespace {

// Calls are due when their accumulated time reaches the delay within this much, so
// 60 frames of 1/60 s make one second even after float rounding.
constexpr double kDueSlack = 1e-6;
// Bounds the catching up of one huge step: past this many calls the backlog is dropped
// (the rhythm's phase kept), since subtracting an interval from a huge sum may change nothing.
constexpr int kMaxCallsPerStep = 10000;

}  // namespace

void Node::scheduleOnce(std::function<void()> fn, float delaySeconds, std::string key) {
    if (!fn) return;
    unschedule(key);
    timers_.push_back(Timer{std::move(key), std::move(fn), std::max(0.0f, delaySeconds), 0.0, false, false});
}

void Node::schedule(std::function<void()> fn, float intervalSeconds, std::string key) {
    if (!fn) return;
    unschedule(key);
    timers_.push_back(Timer{std::move(key), std::move(fn), std::max(0.0f, intervalSeconds), 0.0, true, false});
}

void Node::unschedule(const std::string& key) {
    if (steppingTimers_) {
        // Entries stay in place while the timers pass walks them; marked, then swept.
        for (auto& t : timers_) {
            if (t.key == key) t.removed = true;
        }
        return;
    }
    std::erase_if(timers_, [&](const Timer& t) { return t.key == key; });
}

void Node::unscheduleAll() {
    if (steppingTimers_) {
        for (auto& t : timers_) t.removed = true;
        return;
    }
    timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.removed && t.key == key; });
}

int Node::numberOfScheduledCalls() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; }));
}

void Node::stepTimers(float dt) {
    if (timers_.empty() || steppingTimers_) return;
    DispatchMark scope(sceneGraphHost());
    steppingTimers_ = true;
    const bool wasRunning = running_;
    auto stopped = [&] { return wasRunning && !running_; };
    // Calls scheduled from inside a call are appended and first stepped next frame.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count && !stopped(); ++i) {
        if (timers_[i].removed) continue;
        timers_[i].elapsed += dt;
        if (!timers_[i].repeat) {
            if (timers_[i].elapsed + kDueSlack < timers_[i].interval) continue;
            timers_[i].removed = true;
            // A copy: the call may schedule more calls and move the vector.
            std::function<void()> fn = timers_[i].fn;
            fn();
            continue;
        }
        const double interval = timers_[i].interval;
        if (interval <= kDueSlack) {
            // No rhythm to keep: once per frame.
            timers_[i].elapsed = 0.0;
            std::function<void()> fn = timers_[i].fn;
            fn();
            continue;
        }
        // Subtracting the interval (not zeroing) keeps the rhythm; a long frame catches up.
        int calls = 0;
        while (!stopped() && !timers_[i].removed && timers_[i].elapsed + kDueSlack >= interval) {
            if (++calls > kMaxCallsPerStep) {
                timers_[i].elapsed = std::fmod(timers_[i].elapsed, interval);
                break;
            }
            timers_[i].elapsed -= interval;
            std::function<void()> fn = timers_[i].fn;
            fn();
        }
    }
    steppingTimers_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

}  // namespace engine
