/*
 * Keeps the scene tree: a parent owns its children and holds them sorted by z-order, then by
 * arrival number. World transforms are built by walking the parent pointers up to the root, and
 * the point conversions use that product or its inverse. Removal detaches a subtree first and then
 * gives its ownership to the scene graph host, which ends its life.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_graph_host.h"
#include "engine/layer.h"

namespace engine {

namespace {

long g_liveNodes = 0;
std::uint64_t g_arrivals = 0;

// Far outside any box, yet finite: the answer for points that cannot be mapped.
constexpr Vec2 kUnmappablePoint{-1.0e9f, -1.0e9f};

// Arrival is left out because a new child has the highest number anyway: with siblings at z 0, 0
// and 5, one added at 0 goes to index 2.
bool drawsBefore(const std::unique_ptr<Node>& l, const std::unique_ptr<Node>& r) {
    if (l->zOrder() != r->zOrder()) return l->zOrder() < r->zOrder();
    return false;
}

}  // namespace

Node::Node() { ++g_liveNodes; }

Node::~Node() {
    // Actions and calls go first so nothing they hold can run again, then the
    // listeners, then the children.
    actions_.clear();
    retiredActions_.clear();
    timers_.clear();
    // Runs for each node of a dying subtree, so the host must outlive the nodes.
    sceneGraphHost().forgetListenersOf(this);
    children_.clear();
    --g_liveNodes;
}

long Node::liveCount() { return g_liveNodes; }

Node* Node::addChild(std::unique_ptr<Node> child, int zOrder) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->zOrder_ = zOrder;
    raw->arrival_ = ++g_arrivals;
    // After every sibling of the same or lower z: keeps (z-order, order of adding).
    auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    children_.insert(at, std::move(child));
    if (running_) raw->setRunningRecursive(true);
    return raw;
}

// The arrival number stays, so a node moved from z 0 to 1 and back regains its old place among its
// equals.
void Node::setZOrder(int zOrder) {
    if (zOrder == zOrder_) return;
    zOrder_ = zOrder;
    if (parent_) parent_->sortChildren();
}

void Node::sortChildren() {
    std::sort(children_.begin(), children_.end(), [](const auto& l, const auto& r) {
        if (l->zOrder_ != r->zOrder_) return l->zOrder_ < r->zOrder_;
        return l->arrival_ < r->arrival_;
    });
}

void Node::removeFromParent() {
    if (!parent_) {
        // A root belongs to its host; only the host's overlays can be removed this way.
        sceneGraphHost().removeRoot(this);
        return;
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership moves out before the erase, which would otherwise destroy this node in the middle
    // of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    setRunningRecursive(false);
    // The node may be gone after this call, so no member is touched below it.
    sceneGraphHost().destroyWhenSafe(std::move(self));
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Affine Node::nodeToParentTransform() const {
    // The position is where the anchor lands: size 100 x 50, anchor (0.5, 0.5) and position (200,
    // 100) put the unscaled, unturned corner (0, 0) at (150, 75).
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    return Affine::translation(position_.x, position_.y) * Affine::rotation(rotation_) *
           Affine::scaling(scaleX_, scaleY_) * Affine::translation(-pivot.x, -pivot.y);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return transformRect(Rect{0, 0, contentSize_.width, contentSize_.height}, nodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    Affine inverse;
    // A scale of zero on this node or an ancestor leaves no inverse.
    if (!nodeToWorldTransform().inverted(inverse)) return kUnmappablePoint;
    const Vec2 p = inverse.apply(worldPoint);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kUnmappablePoint;
    return p;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

void Node::draw(RenderSink&, const Affine&, float) const {}

void Node::update(float) {}

void Node::setRunningRecursive(bool running) {
    running_ = running;
    for (auto& c : children_) c->setRunningRecursive(running);
}

}  // namespace engine
