// The frame loop: scene replacement and fades, the timers, actions and update passes,
// drawing, host overlays and deferred destruction.

#include "engine/director.h"

#include <algorithm>
#include <cmath>

#include "engine/layer.h"
#include "engine/memory_return.h"
#include "engine/node.h"
#include "engine/render_sink.h"
#include "engine/scene.h"
#include "engine/services.h"

namespace engine {

namespace {

// Every node of the tree in drawing order's parent-first walk (order does not
// matter for stepping, only that each node appears once).
void gatherNodes(Node& node, std::vector<Node*>& out) {
    // The list only borrows the nodes: a pass can walk it because a node handed to deferDestroy
    // while a dispatch is open stays allocated.
    out.push_back(&node);
    for (const auto& c : node.children()) gatherNodes(*c, out);
}

// A hidden node hides its whole subtree. Opacity multiplies on the way down: opacity 128 under a
// parent at 0.5 draws at about 0.25.
void drawTree(const Node& node, RenderSink& sink, const Affine& parentWorld, float parentOpacity) {
    if (!node.isVisible()) return;
    const Affine world = parentWorld * node.nodeToParentTransform();
    const float opacity = parentOpacity * (static_cast<float>(node.opacity()) / 255.0f);
    const auto& children = node.children();
    std::size_t i = 0;
    // Relies on the children being sorted by z; i carries over to the second loop. With z of -1, 0
    // and 2, the -1 child is drawn behind the node, then the node, then 0 and 2.
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) drawTree(*children[i], sink, world, opacity);
    node.draw(sink, world, opacity);
    for (; i < children.size(); ++i) drawTree(*children[i], sink, world, opacity);
}

// Every node under an ahead-prepared one, hidden or not, drawn at rest (see
// Director::drawPreparedAhead).
void drawAtRest(const Node& node, RenderSink& sink) {
    node.draw(sink, Affine{}, 1.0f);
    for (const auto& c : node.children()) drawAtRest(*c, sink);
}

// Unlike drawTree this does not look at visibility, so hidden nodes are prepared too.
void drawMarkedAhead(const Node& node, RenderSink& sink) {
    for (const std::string& picture : node.picturesAhead())
        sink.drawPicture(picture, Size{1.0f, 1.0f}, Affine{}, false, 1.0f, false);
    if (node.isPreparedAhead()) {
        // drawAtRest covers the whole subtree, so the walk stops here instead of drawing nested
        // marked nodes twice.
        drawAtRest(node, sink);
        return;
    }
    for (const auto& c : node.children()) drawMarkedAhead(*c, sink);
}

// Frame times summed in float land a hair off the half and the end of a fade.
constexpr float kFadeSlack = 1e-6f;

// With a 1 s fade, 0.4999995 s already counts as the second half, because the slack lifts it past
// 0.5.
bool inFirstHalf(float elapsed, float duration) { return elapsed + kFadeSlack < duration * 0.5f; }

}  // namespace

namespace {

// Borrowed, not owned: the host must outlive its installation. Null means the director serves as
// host.
SceneGraphHost* g_sceneGraphHost = nullptr;

}  // namespace

SceneGraphHost& sceneGraphHost() { return g_sceneGraphHost ? *g_sceneGraphHost : director(); }

void installSceneGraphHost(SceneGraphHost* host) { g_sceneGraphHost = host; }

Director& director() {
    // Never destroyed: nodes owned by other statics may still unregister at exit.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() = default;

Director::~Director() { reset(); }

// --- window and canvas ------------------------------------------------------------

void Director::setFramePixelSize(Size pixels) {
    // Written as a negated comparison so that NaN is refused as well. pixelToCanvas divides by
    // both sides, so a zero must not get in.
    if (!(pixels.width > 0.0f) || !(pixels.height > 0.0f)) {
        log().error("ignored window size " + std::to_string(pixels.width) + " x " +
                    std::to_string(pixels.height) + ": both sides must be positive");
        return;
    }
    framePixels_ = pixels;
}

// The policy is not read: every design resolution is mapped as an exact fit, each axis with its
// own scale.
void Director::setDesignResolution(Size design, ResolutionPolicy) {
    if (!(design.width > 0.0f) || !(design.height > 0.0f)) {
        log().error("ignored design resolution " + std::to_string(design.width) + " x " +
                    std::to_string(design.height) + ": both sides must be positive");
        return;
    }
    design_ = design;
    hasDesign_ = true;
}

Size Director::windowSize() const { return hasDesign_ ? design_ : framePixels_; }

// Pixels count down from the top, the canvas up from the bottom. In a 2048 x 1536 window with a
// 1024 x 768 design, pixel (512, 384) flips to (512, 1152) and becomes canvas (256, 576).
Vec2 Director::pixelToCanvas(Vec2 pixel) const {
    const Vec2 flipped{pixel.x, framePixels_.height - pixel.y};
    if (!hasDesign_) return flipped;
    // Exact fit: each axis stretched on its own.
    return {flipped.x * design_.width / framePixels_.width, flipped.y * design_.height / framePixels_.height};
}

// The inverse of pixelToCanvas, so the steps are reversed: scale first, then flip, since the flip
// uses the height in pixels. Canvas (256, 576) in the example above gives (512, 384) again.
Vec2 Director::canvasToPixel(Vec2 canvas) const {
    Vec2 p = canvas;
    if (hasDesign_) p = {canvas.x * framePixels_.width / design_.width, canvas.y * framePixels_.height / design_.height};
    return {p.x, framePixels_.height - p.y};
}

void Director::setFrameInterval(float seconds) {
    if (!std::isfinite(seconds) || !(seconds > 0.0f)) {
        log().error("ignored frame interval " + std::to_string(seconds) + ": it must be a finite number above 0");
        return;
    }
    frameInterval_ = seconds;
}

// --- scenes -----------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) { replaceScene(std::move(scene), 0.0f); }

// Only records the request. The swap waits for applyPendingScene in the next tick, so a scene can
// replace itself from its own callback and still be there when the call returns.
void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) {
        log().error("replaceScene: no scene given (its factory failed); the current scene stays");
        return;
    }
    // A second request before the next frame wins; the first scene never ran.
    if (pending_) deferDestroy(std::move(pending_));
    pending_ = std::move(scene);
    pendingFade_ = std::max(0.0f, fadeSeconds);
    hasPending_ = true;
}

void Director::applyPendingScene() {
    if (!hasPending_) return;
    hasPending_ = false;
    std::unique_ptr<Scene> incoming = std::move(pending_);
    if (!incoming) return;

    // A replacement during a fade ends that fade at once.
    std::unique_ptr<Scene> frozen = std::move(outgoing_);
    fadeDuration_ = 0.0f;
    fadeElapsed_ = 0.0f;

    std::unique_ptr<Scene> old = std::move(running_);
    // The old scene stops running before the new one starts, so the two are never both running
    // across the swap.
    if (old) old->setRunningRecursive(false);
    running_ = std::move(incoming);
    running_->setRunningRecursive(true);
    if (pendingFade_ > 0.0f) {
        fadeDuration_ = pendingFade_;
        // Without a fade the old scene stays in the local and is destroyed below.
        outgoing_ = std::move(old);  // kept frozen and drawn for the first half
    }
    pendingFade_ = 0.0f;
    // Destroyed only after running_ holds the new scene, and before tickScene gathers any nodes,
    // so no list of this frame points into the old trees.
    frozen.reset();
    old.reset();
    // With a fade this fires at its start, while the old scene is still the one shown.
    if (sceneStarted_) sceneStarted_(*running_);
}

bool Director::isInFade() const { return fadeDuration_ > 0.0f; }

float Director::fadeDarkness() const {
    if (!isInFade()) return 0.0f;
    const float half = fadeDuration_ * 0.5f;
    // Rises to 1 at the midpoint and falls back. For a 1 s fade: 0.25 s gives 0.5, 0.5 s gives 1,
    // 0.75 s gives 0.5. The clamp takes off the hair above 1 that the slack in inFirstHalf can let
    // through.
    const float d = inFirstHalf(fadeElapsed_, fadeDuration_) ? fadeElapsed_ / half : 1.0f - (fadeElapsed_ - half) / half;
    return std::clamp(d, 0.0f, 1.0f);
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    if (endedHook_) endedHook_();
}

// --- the frame --------------------------------------------------------------------

float Director::checkedFrameTime(float dt, const char* where) const {
    // Zero is valid, and a bad time becomes zero instead of skipping the frame, so a pending scene
    // is still applied.
    if (std::isfinite(dt) && dt >= 0.0f) return dt;
    log().error(std::string(where) + ": ignored frame time " + std::to_string(dt) + ", stepped as 0");
    return 0.0f;
}

void Director::tick(float dt) {
    if (!animating_) return;
    dt = checkedFrameTime(dt, "tick");
    // Read before tickScene, because applyPendingScene clears both values. A fade sets the flag
    // later, when it ends.
    bool switched = hasPending_ && pendingFade_ <= 0.0f;
    {
        // The inner block closes the scope before memory is returned, so nodes deferred during the
        // frame can go first.
        DispatchScope scope(*this);
        tickScene(dt, switched);
    }
    // The old scene is gone (after the fade, or at once without one): its memory goes back.
    if (switched) returnFreedMemory();
}

void Director::tickScene(float dt, bool& switched) {
    // Comes before the pause check: a paused director still swaps scenes, but the fade then stands
    // still.
    applyPendingScene();
    if (!paused_) {
        if (isInFade()) {
            fadeElapsed_ += dt;
            // Uses the same test as shownScene, so the old scene is released just when it stops
            // being the one drawn.
            if (outgoing_ && !inFirstHalf(fadeElapsed_, fadeDuration_)) outgoing_.reset();
            if (fadeElapsed_ + kFadeSlack >= fadeDuration_) {
                outgoing_.reset();
                fadeDuration_ = 0.0f;
                fadeElapsed_ = 0.0f;
                switched = true;
            }
        }
        // During a fade only the incoming scene is stepped; the outgoing one stays frozen.
        stepTrees(Trees::Trees_Scene, dt);
    }
}

// Null in the first half of a fade that had no old scene to leave; callers must check.
const Scene* Director::shownScene() const {
    const bool firstHalf = isInFade() && inFirstHalf(fadeElapsed_, fadeDuration_);
    return firstHalf ? outgoing_.get() : running_.get();
}

void Director::drawIncoming(RenderSink& sink) const {
    const Scene* shown = shownScene();
    if (running_ && shown != running_.get()) drawTree(*running_, sink, Affine{}, 1.0f);
}

void Director::drawPreparedAhead(RenderSink& sink) const {
    if (const Scene* shown = shownScene()) drawMarkedAhead(*shown, sink);
}

void Director::draw(RenderSink& sink) const {
    const Affine identity;
    const Scene* shown = shownScene();
    // Under a fade at full darkness nothing of the scene can be seen.
    const bool hidden = isInFade() && fadeDarkness() >= 1.0f;
    if (shown && !hidden) drawTree(*shown, sink, identity, 1.0f);
    // Drawn before the overlays, so a fade darkens the scene but not them.
    if (isInFade()) sink.drawBlackOverlay(fadeDarkness());
    for (const auto& o : overlays_) drawTree(*o, sink, identity, 1.0f);
}

// --- overlays ---------------------------------------------------------------------

Layer* Director::pushOverlay(std::unique_ptr<Layer> overlay) {
    if (!overlay) return nullptr;
    // Must come before the push: once an overlay is up, takeClaimer withholds events from scene
    // layers, and a held touch would never hear its end.
    cancelClaimedTouches();
    Layer* raw = overlay.get();
    overlays_.push_back(std::move(overlay));
    raw->setRunningRecursive(true);
    return raw;
}

void Director::removeOverlay(Layer* overlay) { removeRoot(overlay); }

void Director::forgetListenersOf(Node* node) { removeListeners(node); }

void Director::destroyWhenSafe(std::unique_ptr<Node> node) { deferDestroy(std::move(node)); }

void Director::beginDispatch() { ++dispatchDepth_; }

// A node that is not an overlay, null included, is ignored. Destruction is deferred since an
// overlay may remove itself from its own callback.
void Director::removeRoot(Node* node) {
    auto it = std::find_if(overlays_.begin(), overlays_.end(),
                           [&](const std::unique_ptr<Layer>& o) { return o.get() == node; });
    if (it == overlays_.end()) return;
    std::unique_ptr<Layer> gone = std::move(*it);
    overlays_.erase(it);
    gone->setRunningRecursive(false);
    deferDestroy(std::move(gone));
}

// Does not look at paused_ or animating_, so overlays keep moving while the scene is stopped.
void Director::tickOverlays(float dt) {
    if (overlays_.empty()) return;
    dt = checkedFrameTime(dt, "tickOverlays");
    DispatchScope scope(*this);
    stepTrees(Trees::Trees_Overlays, dt);
}

void Director::gatherTrees(Trees trees, std::vector<Node*>& out) const {
    out.clear();
    if (trees == Trees::Trees_Overlays) {
        for (const auto& o : overlays_) gatherNodes(*o, out);
    } else if (running_) {
        gatherNodes(*running_, out);
    }
}

void Director::stepTrees(Trees trees, float dt) {
    // The overlays have a list of their own: they are stepped apart from the scene.
    std::vector<Node*>& nodes = trees == Trees::Trees_Overlays ? overlayNodes_ : frameNodes_;
    gatherTrees(trees, nodes);
    for (Node* n : nodes) {
        // An earlier call in the pass may have taken this node out of the tree; it is still in the
        // list but no longer running.
        if (n->isRunning()) n->stepTimers(dt);
    }
    // Again: a call of the timers pass may have added nodes with actions.
    gatherTrees(trees, nodes);
    for (Node* n : nodes) {
        if (n->isRunning()) n->stepActions(dt);
    }
    // Reuses the list gathered before the actions, so a node added by an action gets its first
    // update next frame.
    for (Node* n : nodes) {
        if (n->isRunning()) n->update(dt);
    }
    // Leaves no stale pointers behind, while the vector keeps its capacity for the next frame.
    nodes.clear();
}

// --- lifetime ---------------------------------------------------------------------

void Director::deferDestroy(std::unique_ptr<Node> node) {
    if (!node) return;
    if (dispatchDepth_ > 0) {
        graveyard_.push_back(std::move(node));
        return;
    }
    node.reset();
}

void Director::endDispatch() {
    // reset() zeroes the depth even inside an open dispatch; the guard keeps the scope that closes
    // afterwards from taking it to -1.
    if (dispatchDepth_ > 0) --dispatchDepth_;
    if (dispatchDepth_ == 0) flushGraveyard();
}

void Director::flushGraveyard() {
    // Destructors may defer more nodes (none should, but never lose one).
    while (!graveyard_.empty()) {
        // Moved to a local first, so a destructor that defers another node appends to graveyard_
        // and not to the vector being cleared. The loop then picks it up.
        std::vector<std::unique_ptr<Node>> dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

// Counts the running scene only: overlays, a pending scene and a fading one are left out.
int Director::pendingCallsAndActions() const {
    if (!running_) return 0;
    std::vector<Node*> nodes;
    gatherNodes(*running_, nodes);
    int total = 0;
    for (const Node* n : nodes) total += n->numberOfRunningActions() + n->numberOfScheduledCalls();
    return total;
}

void Director::reset() {
    // Nodes drop their touch claims while being destroyed, so the claims are cleared
    // afterwards.
    dispatchDepth_ = 0;
    // All trees move to locals before any is destroyed, so destructors that reach back to the
    // director find no half-destroyed scene or overlay in its members.
    std::unique_ptr<Scene> running = std::move(running_);
    std::unique_ptr<Scene> pending = std::move(pending_);
    std::unique_ptr<Scene> outgoing = std::move(outgoing_);
    std::vector<std::unique_ptr<Layer>> overlays = std::move(overlays_);
    overlays_.clear();
    running.reset();
    pending.reset();
    outgoing.reset();
    overlays.clear();
    flushGraveyard();

    claims_.clear();
    frameNodes_.clear();
    overlayNodes_.clear();
    framePixels_ = Size{1024, 768};
    design_ = Size{1024, 768};
    hasDesign_ = false;
    surface_ = SurfaceAttributes{};
    frameInterval_ = 1.0f / 60.0f;
    pendingFade_ = 0.0f;
    hasPending_ = false;
    fadeDuration_ = 0.0f;
    fadeElapsed_ = 0.0f;
    animating_ = true;
    paused_ = false;
    ended_ = false;
    // Hooks do not survive a reset, so they have to be installed after it.
    sceneStarted_ = nullptr;
    endedHook_ = nullptr;
}

}  // namespace engine
