// Touch and key delivery: scene-graph priority, claiming, canvas locations, fades
// that block input, host overlays that take it all, and listeners that go away.

#include <set>

#include "engine_test_support.h"

namespace {

using namespace engine;
using engine_test::EngineTest;
using engine_test::kFrame;

using Events = std::vector<std::string>;

// Records every callback as "name:what:id" and claims the touch ids it is told to.
class RecordingLayer : public Layer {
public:
    RecordingLayer(std::string name, Events& events, std::set<int> claims)
        : label_(std::move(name)), events_(events), claims_(std::move(claims)) {}

    // The base class goes first, and its failure is passed on before any listener is registered.
    bool init() override {
        if (!Layer::init()) return false;
        listenToTouches();
        listenToKeys();
        return true;
    }
    // The return value is the claim: true stops the search at this layer and brings it the later
    // moves and the end of that id. The claim set itself never changes, so the same id can be
    // claimed again.
    bool onTouchBegan(const Touch& t) override {
        record("began", t.id);
        last = t.location;
        return claims_.count(t.id) > 0;
    }
    void onTouchMoved(const Touch& t) override {
        record("moved", t.id);
        last = t.location;
        // Detaches the layer while the director is still delivering to it. This comes last, so no
        // member is used after the removal.
        if (removeOnMove) removeFromParent();
    }
    void onTouchEnded(const Touch& t) override {
        record("ended", t.id);
        last = t.location;
    }
    void onTouchCancelled(const Touch& t) override { record("cancelled", t.id); }
    void onKeyReleased(KeyCode key) override { record("key", static_cast<int>(key)); }

    // Set by began, moved and ended but not by cancelled, so after a cancel it still holds the
    // place before it.
    Vec2 last;
    bool removeOnMove = false;

private:
    // Key codes share the slot of the touch ids, which is why the Back key shows up as "key:6".
    void record(const char* what, int id) { events_.push_back(label_ + ":" + what + ":" + std::to_string(id)); }

    std::string label_;
    // A reference to the fixture's list: all layers of a test append to the same one, so it also
    // shows the order between layers.
    Events& events_;
    std::set<int> claims_;
};

class Input : public EngineTest {
protected:
    // With the default empty claims the layer hears touches begin but lets each one through. The
    // parent owns the layer; the returned pointer is for looking at it and for adding children.
    RecordingLayer* layerIn(Node& parent, const std::string& name, std::set<int> claims = {}, int z = 0) {
        return parent.add(create<RecordingLayer>(name, events_, std::move(claims)), z);
    }
    // Canvas and pixels agree before a design resolution except for the flipped y.
    static Vec2 px(float x, float y) { return {x, 768 - y}; }

    // Hands over the events so far and starts afresh, so each expectation covers just what
    // happened since the last call.
    Events take() {
        Events out = std::move(events_);
        events_.clear();
        return out;
    }

    Events events_;
};

// Higher z is asked first, and among equal z the later sibling. A child is asked before its parent
// unless its z is negative: backChild (z 0) comes before back, but frontBelow (z -1) comes after
// front.
TEST_F(Input, TouchBeganAsksTheTopmostListenerFirst) {
    auto scene = Scene::create();
    layerIn(*scene, "under", {}, -1);
    auto* back = layerIn(*scene, "back");
    layerIn(*back, "backChild");
    auto* front = layerIn(*scene, "front");
    layerIn(*front, "frontBelow", {}, -1);
    layerIn(*scene, "top", {}, 2);
    start(std::move(scene));

    director().touchBegan(0, px(10, 10));
    EXPECT_EQ(take(), (Events{"top:began:0", "front:began:0", "frontBelow:began:0", "backChild:began:0",
                              "back:began:0", "under:began:0"}));
    // Nobody claimed it, so nobody hears the rest of it.
    director().touchMoved(0, px(20, 20));
    director().touchEnded(0, px(20, 20));
    EXPECT_TRUE(take().empty());
}

TEST_F(Input, MovesAndEndsGoOnlyToTheClaimingListener) {
    auto scene = Scene::create();
    auto* back = layerIn(*scene, "back", {0, 1});
    auto* front = layerIn(*scene, "front", {0});
    start(std::move(scene));

    director().touchBegan(0, px(10, 10));
    director().touchBegan(1, px(30, 30));  // front lets touch 1 through
    // There is no "back:began:0": front's claim ends the search, although back would have claimed
    // touch 0 as well.
    EXPECT_EQ(take(), (Events{"front:began:0", "front:began:1", "back:began:1"}));
    director().touchMoved(0, px(11, 11));
    director().touchMoved(1, px(31, 31));
    director().touchEnded(1, px(32, 32));
    director().touchCancelled(0);
    EXPECT_EQ(take(), (Events{"front:moved:0", "back:moved:1", "back:ended:1", "front:cancelled:0"}));
    // The move at (11, 11) is the last location front stored, because the cancel brings none.
    EXPECT_EQ(front->last, (Vec2{11, 11}));
    EXPECT_EQ(back->last, (Vec2{32, 32}));
    // Both touches are over: later moves with the same ids reach nobody.
    director().touchMoved(0, px(1, 1));
    director().touchEnded(1, px(1, 1));
    EXPECT_TRUE(take().empty());
}

TEST_F(Input, AnIdBegunAgainCancelsItsOldClaimFirst) {
    auto scene = Scene::create();
    auto* back = layerIn(*scene, "back", {0});
    auto* front = layerIn(*scene, "front", {0});
    start(std::move(scene));

    director().touchBegan(0, px(10, 10));
    EXPECT_EQ(take(), (Events{"front:began:0"}));
    // The same id again, with no end in between: the old claim is cancelled first.
    director().touchBegan(0, px(20, 20));
    EXPECT_EQ(take(), (Events{"front:cancelled:0", "front:began:0"}));
    director().touchEnded(0, px(21, 21));
    EXPECT_EQ(take(), (Events{"front:ended:0"}));
    EXPECT_EQ(front->last, (Vec2{21, 21}));
    // back would claim id 0 too, but front takes it both times, so back never stores a location.
    EXPECT_EQ(back->last, (Vec2{}));
}

TEST_F(Input, LocationsArriveOnTheDesignCanvas) {
    director().setFramePixelSize({2048, 1536});
    director().setDesignResolution({1024, 768}, ResolutionPolicy::ResolutionPolicy_ExactFit);
    auto scene = Scene::create();
    auto* layer = layerIn(*scene, "layer", {0});
    start(std::move(scene));
    // The frame is twice the canvas on both axes, so pixels are halved and then y is flipped:
    // (1024, 0) on the top edge becomes (512, 768). The px helper does not fit here, as it only
    // flips.
    director().touchBegan(0, {1024, 0});
    EXPECT_EQ(layer->last, (Vec2{512, 768}));
    director().touchEnded(0, {2048, 1536});
    EXPECT_EQ(layer->last, (Vec2{1024, 0}));
}

// Keys cannot be claimed: onKeyReleased returns nothing, so back hears the key even after front
// has had it.
TEST_F(Input, KeysGoToEveryKeyListenerTopmostFirst) {
    auto scene = Scene::create();
    layerIn(*scene, "back");
    layerIn(*scene, "front");
    start(std::move(scene));
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"front:key:6", "back:key:6"}));
}

TEST_F(Input, OnlyTheRunningSceneListens) {
    auto scene = Scene::create();
    layerIn(*scene, "current", {0});
    start(std::move(scene));
    auto next = Scene::create();
    layerIn(*next, "pending", {0});
    // The switch waits for a tick and none follows, so "current" is still the running scene when
    // the input arrives.
    director().replaceScene(std::move(next));
    // Belongs to no scene but stays alive in this local, which shows that being alive and able to
    // listen is not enough to be asked.
    auto loose = create<RecordingLayer>("loose", events_, std::set<int>{0});
    director().touchBegan(0, px(1, 1));
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"current:began:0", "current:key:6"}));
}

TEST_F(Input, ClaimerRemovedDuringItsOwnCallbackIsDroppedSafely) {
    auto scene = Scene::create();
    auto* layer = layerIn(*scene, "doomed", {0});
    layerIn(*scene, "survivor", {}, -1);
    start(std::move(scene));
    layer->removeOnMove = true;
    // Counted once the scene is running, so the scene and both layers are in it and only the loss
    // of "doomed" can lower it by one.
    const long before = Node::liveCount();
    director().touchBegan(0, px(1, 1));
    director().touchMoved(0, px(2, 2));
    EXPECT_EQ(Node::liveCount(), before - 1);  // destroyed once the dispatch was over
    // The claim went with its layer. "survivor" does not inherit the touch, but it still hears the
    // key.
    director().touchMoved(0, px(3, 3));
    director().touchEnded(0, px(3, 3));
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"doomed:began:0", "doomed:moved:0", "survivor:key:6"}));
}

TEST_F(Input, NoTouchOrKeyIsDeliveredDuringAFade) {
    auto first = Scene::create();
    layerIn(*first, "old", {0});
    start(std::move(first));
    director().touchBegan(0, px(1, 1));  // claimed before the fade
    take();

    auto second = Scene::create();
    layerIn(*second, "new", {0, 1, 2});
    director().replaceScene(std::move(second), 1.0f);
    // The fade begins on this tick, not in the call to replaceScene.
    director().tick(kFrame);
    ASSERT_TRUE(director().isInFade());

    // A fade of 1 s takes 60 frames. The tick above and these 58 make 59, so the fade is still on
    // after the loop, and the single tick further down completes it.
    for (int f = 0; f < 58; ++f) {
        director().touchMoved(0, px(2, 2));
        director().touchBegan(1, px(3, 3));
        director().touchMoved(1, px(4, 4));
        director().keyReleased(KeyCode::KeyCode_Back);
        director().tick(kFrame);
    }
    director().touchEnded(0, px(2, 2));
    // Not even a cancel reaches "old" for the touch it had claimed.
    EXPECT_TRUE(take().empty());
    director().tick(kFrame);
    ASSERT_FALSE(director().isInFade());

    // The touch begun during the fade was never claimed; a new one is.
    director().touchMoved(1, px(5, 5));
    director().touchEnded(1, px(5, 5));
    director().touchBegan(2, px(6, 6));
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"new:began:2", "new:key:6"}));
}

TEST_F(Input, OverlaysTakeAllInput) {
    auto scene = Scene::create();
    layerIn(*scene, "scene", {0, 1});
    start(std::move(scene));
    director().touchBegan(0, px(1, 1));  // the scene's touch, begun before the overlay
    take();

    // Claims touch 1 just as "upper" does, so its silence below comes from its place in the stack
    // and not from its claims.
    auto* lower = director().pushOverlay(create<RecordingLayer>("lower", events_, std::set<int>{1}));
    director().pushOverlay(create<RecordingLayer>("upper", events_, std::set<int>{1}));
    director().touchMoved(0, px(2, 2));
    director().touchBegan(1, px(3, 3));
    director().touchMoved(1, px(4, 4));
    director().touchEnded(1, px(4, 4));
    director().touchEnded(0, px(2, 2));
    director().keyReleased(KeyCode::KeyCode_Back);
    // The scene's open touch is cancelled before "upper" hears anything, so its later move and end
    // reach nobody. Inside one scene a key goes to all listeners, but of two overlays only the
    // topmost gets it.
    EXPECT_EQ(take(), (Events{"scene:cancelled:0", "upper:began:1", "upper:moved:1", "upper:ended:1",
                              "upper:key:6"}));

    // Still the overlay's during a fade of the scene underneath.
    director().replaceScene(Scene::create(), 1.0f);
    director().tick(kFrame);
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"upper:key:6"}));

    director().removeOverlay(nullptr);  // unknown: ignored
    // Taking out the overlay underneath leaves the topmost one in charge of input.
    director().removeOverlay(lower);
    director().touchBegan(1, px(5, 5));
    EXPECT_EQ(take(), (Events{"upper:began:1"}));
}

TEST_F(Input, SceneListensAgainOnceTheOverlayIsGone) {
    auto scene = Scene::create();
    layerIn(*scene, "scene", {0});
    start(std::move(scene));
    // This overlay claims nothing, yet the scene is not asked about the first touch: an overlay
    // blocks even what it lets through.
    Layer* overlay = director().pushOverlay(create<RecordingLayer>("ad", events_, std::set<int>{}));
    director().touchBegan(0, px(1, 1));
    director().removeOverlay(overlay);
    // The same id begins again without an end, but no cancel is recorded because nobody had
    // claimed it.
    director().touchBegan(0, px(1, 1));
    director().keyReleased(KeyCode::KeyCode_Back);
    EXPECT_EQ(take(), (Events{"ad:began:0", "scene:began:0", "scene:key:6"}));
}

}  // namespace
