#pragma once
// The scene graph's node: transform, visibility, children, actions and scheduled calls.
//
// Ownership: a parent owns its children; game code keeps plain non-owning pointers.
// Destroying a node drops its actions, scheduled calls and listeners first, so nothing
// ever calls into a dead node. Children draw in order of (z-order, order of adding).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class RenderSink;
class TouchListenerRegistry;

inline constexpr int kNoTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Second construction step; false means the node is unusable (factories return null).
    virtual bool init() { return true; }

    // --- tree ---------------------------------------------------------------------
    // Adds child at zOrder and returns it (still owned by this node). Null is ignored.
    Node* addChild(std::unique_ptr<Node> child, int zOrder = 0);
    template <class T>
    T* add(std::unique_ptr<T> child, int zOrder = 0) {
        T* raw = child.get();
        addChild(std::unique_ptr<Node>(std::move(child)), zOrder);
        return raw;
    }
    // Detaches and destroys this node. During a frame or an input dispatch the
    // destruction waits until the dispatch is over; the node stops at once.
    void removeFromParent();
    Node* parent() const { return parent_; }
    // In drawing order: (z-order, order of adding).
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;
    // True while the node belongs to the director's running scene.
    bool isRunning() const { return running_; }

    // --- properties ---------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    // Anchor as a fraction of the content size; centre (0.5, 0.5) by default.
    void setAnchor(Vec2 a) { anchor_ = a; }
    Vec2 anchor() const { return anchor_; }
    void setScale(float s) { scaleX_ = s; scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // The uniform scale; for a node with different x and y scales this is the x scale.
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees; positive turns clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // A node the player will see soon although it is hidden now (a popup at scale 0,
    // pieces still to come): a renderer that prepares pictures ahead makes its pictures,
    // and those of every node under it, ready while its scene shows. Changes nothing
    // the game sees.
    void setPreparedAhead(bool ahead) { preparedAhead_ = ahead; }
    bool isPreparedAhead() const { return preparedAhead_; }
    // Pictures (by name) the player will see soon that no node holds yet (the next
    // screen's): made ready the same way while this node's scene shows.
    void setPicturesAhead(std::vector<std::string> pictures) { picturesAhead_ = std::move(pictures); }
    const std::vector<std::string>& picturesAhead() const { return picturesAhead_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& name() const { return name_; }
    int zOrder() const { return zOrder_; }
    // Moves this node among its siblings to keep (z-order, order of adding).
    void setZOrder(int zOrder);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }

    // --- geometry -----------------------------------------------------------------
    // Node space -> parent space.
    virtual Affine nodeToParentTransform() const;
    // Node space -> design canvas (the running scene's space).
    Affine nodeToWorldTransform() const;
    // Axis-aligned box of the content rectangle in the parent's space, rotation
    // included. Ignores visibility; zero size at scale 0.
    Rect boundingBox() const;
    // Canvas point -> this node's space. A transform that cannot be inverted (scale 0)
    // gives a far, finite point that lies in no box.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- actions ------------------------------------------------------------------
    // The action starts now and counts as running at once. Null is ignored.
    void runAction(ActionPtr action);
    void stopAllActions();
    int numberOfRunningActions() const;

    // --- scheduled calls ----------------------------------------------------------
    // One call after delaySeconds of running time. A key already in use is replaced.
    void scheduleOnce(std::function<void()> fn, float delaySeconds, std::string key);
    // A call every intervalSeconds, keeping its rhythm (no drift), until unscheduled.
    void schedule(std::function<void()> fn, float intervalSeconds, std::string key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;
    int numberOfScheduledCalls() const;

    // --- for the director and renderers -------------------------------------------
    // The type shown by tree dumps: "Node", "Scene", "Layer", "Sprite", "Label", "Particles".
    virtual std::string_view typeName() const { return "Node"; }
    // Draws this node's own content (not its children) with the given world transform.
    virtual void draw(RenderSink& sink, const Affine& world, float opacity) const;
    // Per-frame simulation hook (particles); dt in seconds.
    virtual void update(float dt);
    // Steps scheduled calls by dt (timers pass of a frame).
    void stepTimers(float dt);
    // Steps running actions by dt (actions pass of a frame).
    void stepActions(float dt);
    // Live nodes in the process (for leak checks).
    static long liveCount();

protected:
    // Set by Layer::listenToTouches/listenToKeys; input finds listeners by walking the tree.
    bool hasTouchListener_ = false;
    bool hasKeyListener_ = false;

private:
    // Marks this subtree as running or not (entering or leaving the running scene, an
    // overlay pushed or removed); only the tree and the director do that.
    void setRunningRecursive(bool running);

    struct Timer {
        std::string key;
        std::function<void()> fn;
        float interval = 0.0f;
        double elapsed = 0.0;
        bool repeat = false;
        bool removed = false;
    };

    void sortChildren();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<ActionPtr> actions_;
    std::vector<Timer> timers_;
    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool preparedAhead_ = false;
    std::vector<std::string> picturesAhead_;
    bool running_ = false;
    bool steppingTimers_ = false;
    bool steppingActions_ = false;
    // stopAllActions() from inside an action's own step: the actions are kept here
    // until the step is over instead of being destroyed underfoot.
    bool actionsStopped_ = false;
    std::vector<ActionPtr> retiredActions_;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;

    friend class Director;
};

// Two-step construction used by every node type: construct without throwing, then
// init(); null when either fails.
template <class T, class... Args>
std::unique_ptr<T> create(Args&&... args) {
    std::unique_ptr<T> node(new (std::nothrow) T(std::forward<Args>(args)...));
    if (!node || !node->init()) return nullptr;
    return node;
}

}  // namespace engine
