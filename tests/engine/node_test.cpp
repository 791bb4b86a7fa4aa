// Scene-graph geometry and tree bookkeeping: transforms, boxes, conversions,
// child order, running state and node lifetime.

#include <cmath>

#include "engine_test_support.h"

namespace {

using namespace engine;
using engine_test::boxSprite;
using engine_test::EngineTest;

// Compares each field within 0.001, since rotation and scaling leave rounding errors. The text in
// what names the failing case.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// One row of the table below: the settings given to the sprite and the box expected in its
// parent's space. Rotation is in degrees, clockwise when positive.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    // Neither of these may change the box: a flipped or invisible sprite keeps the one it had.
    bool flipX, visible;
    Rect box;
};

using NodeBoxes = EngineTest;

// A 40 x 20 sprite at (100, 50).
TEST_F(NodeBoxes, BoxOfTransformedSprite) {
    // At 45 degrees the half extents 20 and 10 both project onto each axis: (20 + 10) / sqrt(2) is
    // about 21.2, so the box runs from about 78.8 to 121.2 in x.
    const float h = 30.0f / std::sqrt(2.0f);  // half the side of the 45-degree box
    const BoxCase cases[] = {
        {"plain", {0.5f, 0.5f}, 1, 1, 0, false, true, {80, 40, 40, 20}},
        {"uniform scale 2", {0.5f, 0.5f}, 2, 2, 0, false, true, {60, 30, 80, 40}},
        {"scale 2 x 0.5", {0.5f, 0.5f}, 2, 0.5f, 0, false, true, {60, 45, 80, 10}},
        {"mirrored by negative scale", {0.5f, 0.5f}, -1, 1, 0, false, true, {80, 40, 40, 20}},
        {"rotated 90", {0.5f, 0.5f}, 1, 1, 90, false, true, {90, 30, 20, 40}},
        {"rotated 45", {0.5f, 0.5f}, 1, 1, 45, false, true, {100 - h, 50 - h, 2 * h, 2 * h}},
        // Clockwise turns (y up) move the content's +x edge downwards.
        {"rotated 90 about corner", {0, 0}, 1, 1, 90, false, true, {100, 10, 20, 40}},
        {"rotated -90 about corner", {0, 0}, 1, 1, -90, false, true, {80, 50, 20, 40}},
        {"flipped", {0.5f, 0.5f}, 1, 1, 0, true, true, {80, 40, 40, 20}},
        {"invisible", {0.5f, 0.5f}, 1, 1, 0, false, false, {80, 40, 40, 20}},
        {"scale 0", {0.5f, 0.5f}, 0, 0, 0, false, true, {100, 50, 0, 0}},
        {"scale 0 rotated", {0.5f, 0.5f}, 0, 0, 30, false, true, {100, 50, 0, 0}},
        {"x scale 0", {0.5f, 0.5f}, 0, 1, 0, false, true, {100, 40, 0, 20}},
        {"anchor at corner", {0, 0}, 1, 1, 0, false, true, {100, 50, 40, 20}},
    };
    for (const BoxCase& c : cases) {
        // A new sprite for each row, so no setting leaks from one case into the next.
        auto s = boxSprite({40, 20});
        s->setPosition(100, 50);
        s->setAnchor(c.anchor);
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        s->setFlipX(c.flipX);
        s->setVisible(c.visible);
        // For the 90-degree turn about the corner, the side of 40 swings down from y 50 to 10 and
        // the side of 20 points right from x 100 to 120, which gives {100, 10, 20, 40}. Width and
        // height stay positive even when the scale is negative.
        expectRect(s->boundingBox(), c.box, c.name);
    }
}

TEST_F(NodeBoxes, ABoxWithoutAreaContainsNothing) {
    auto s = boxSprite({40, 20});
    s->setPosition(100, 50);
    // Shrinks the box to the single point (100, 50), with no width and no height.
    s->setScale(0);
    EXPECT_FALSE(s->boundingBox().contains({101, 50}));
    EXPECT_FALSE(s->boundingBox().contains({90, 45}));
    EXPECT_FALSE(s->boundingBox().contains({100, 50})) << "not even its own point";

    // Both edges of a real box count as inside. Comparing that way alone would accept (10, 12) in
    // the box of width 0, since 10 <= 10 <= 10 holds, so boxes without area have to be ruled out
    // separately.
    struct Case {
        Rect box;
        Vec2 point;
        bool inside;
    } cases[] = {
        {{10, 10, 0, 5}, {10, 12}, false},   // no width
        {{10, 10, 5, 0}, {12, 10}, false},   // no height
        {{10, 10, 5, 5}, {10, 10}, true},    // a corner of a real box
        {{10, 10, 5, 5}, {15, 15}, true},    // the far corner
        {{10, 10, 5, 5}, {15.01f, 12}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.contains(c.point), c.inside) << c.box.x << "," << c.box.y << " " << c.box.width << "x"
                                                      << c.box.height << " at " << c.point.x << "," << c.point.y;
    }
}

TEST_F(NodeBoxes, LayerCoversWindowAndScalesAboutItsCentre) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->contentSize(), director().windowSize());
    expectRect(layer->boundingBox(), {0, 0, 1024, 768}, "unscaled");
    layer->setScale(0.5f);
    // Scaling keeps the centre (512, 384) in place: half of 1024 x 768 reaches 256 to either side
    // and 192 up and down, so the lower-left corner lands on (256, 192).
    expectRect(layer->boundingBox(), {256, 192, 512, 384}, "half scale");
    layer->setScale(1.0f);
    layer->setPosition(10, -20);  // the position is the lower-left corner
    expectRect(layer->boundingBox(), {10, -20, 1024, 768}, "moved");
}

// Without a design resolution the window is as large as the frame in pixels; with one it has the
// design size. Each layer here is created after the change, so it must pick up the size then in
// force.
TEST_F(NodeBoxes, LayerTakesTheWindowSizeOfItsTime) {
    director().setFramePixelSize({2048, 1536});
    EXPECT_EQ(Layer::create()->contentSize(), (Size{2048, 1536}));
    director().setDesignResolution({1024, 768}, ResolutionPolicy::ResolutionPolicy_ExactFit);
    EXPECT_EQ(Layer::create()->contentSize(), (Size{1024, 768}));
    EXPECT_EQ(Scene::create()->contentSize(), (Size{1024, 768}));
}

using NodeConversion = EngineTest;

TEST_F(NodeConversion, RoundTripThroughNestedTransforms) {
    auto scene = Scene::create();
    auto* layer = scene->add(Layer::create());
    // The three levels mix uneven scales, a negative scale and turns in both directions, so the
    // way back has to undo each kind of step in the right order.
    layer->setScale(0.75f, 1.25f);
    layer->setRotation(10);
    auto* parent = layer->add(boxSprite({100, 60}));
    parent->setPosition(300, 200);
    parent->setRotation(-35);
    parent->setScale(1.5f);
    auto* child = parent->add(boxSprite({20, 20}));
    child->setPosition(10, 40);
    child->setScale(2, -0.5f);
    child->setRotation(120);

    for (Vec2 p : {Vec2{0, 0}, Vec2{5, -3}, Vec2{17.5f, 9}}) {
        const Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // A point on the canvas lands inside the child's box in its parent's space exactly
    // when it lies on the child's content.
    const Vec2 world = child->convertToWorldSpace({10, 10});
    // A bounding box is given in the parent's space, so the point is converted with parent and not
    // with child.
    EXPECT_TRUE(child->boundingBox().contains(parent->convertToNodeSpace(world)));
}

// A squashed layer has no inverse, yet hit tests still convert points into it. The answer must be
// finite, because NaN or infinity would spread through later arithmetic, and far away, so that
// nothing inside the layer counts as hit.
TEST_F(NodeConversion, IntoZeroScaleLayerGivesFarFinitePoint) {
    struct Case {
        const char* name;
        float sx, sy;
    } cases[] = {{"scale 0", 0, 0}, {"x scale 0", 0, 1}, {"y scale 0", 1, 0}, {"denormal", 1e-30f, 1e-30f}};
    // The last case has no zero factor, but 1e-30 times 1e-30 is 1e-60, too small for a float, so
    // it has to be treated as squashed too.
    for (const Case& c : cases) {
        auto scene = Scene::create();
        auto* layer = scene->add(Layer::create());
        auto* button = layer->add(boxSprite({200, 200}));
        button->setPosition(512, 384);
        auto* inner = button->add(boxSprite({200, 200}));
        layer->setScale(c.sx, c.sy);

        // The layer is squashed by its own scale, while inner only inherits that from two levels
        // up.
        for (Node* n : {static_cast<Node*>(layer), static_cast<Node*>(inner)}) {
            const Vec2 p = n->convertToNodeSpace({512, 384});
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
            // Handing the canvas point back unchanged would fail here, because the button sits at
            // exactly (512, 384).
            EXPECT_FALSE(button->boundingBox().contains(p)) << c.name;
            EXPECT_FALSE(inner->boundingBox().contains(p)) << c.name;
        }
    }
}

TEST_F(NodeConversion, AffineInverseRefusesSquashedTransforms) {
    // Starts with values of its own, so that a failed inversion which wrote to it would show.
    Affine out = Affine::translation(7, 8);
    EXPECT_FALSE(Affine::scaling(0, 3).inverted(out));
    EXPECT_EQ(out.tx, 7.0f);  // left as it was
    ASSERT_TRUE((Affine::rotation(30) * Affine::scaling(2, 4)).inverted(out));
    // Maps (3, -1) forward; the inverse found above must bring the result back to it.
    const Vec2 p = (Affine::rotation(30) * Affine::scaling(2, 4)).apply({3, -1});
    EXPECT_NEAR(out.apply(p).x, 3.0f, 1e-4f);
    EXPECT_NEAR(out.apply(p).y, -1.0f, 1e-4f);
}

using NodeTree = EngineTest;

TEST_F(NodeTree, ChildrenKeepZOrderThenArrival) {
    Node root;
    // Builds a named node and passes on the pointer from addChild, which stays usable after root
    // has taken ownership.
    auto named = [&](const char* n, int z) {
        auto node = std::make_unique<Node>();
        node->setName(n);
        return root.addChild(std::move(node), z);
    };
    named("a", 1);
    Node* b = named("b", 0);
    named("c", -1);
    named("d", 0);
    named("e", 1);
    auto order = [&] {
        std::string s;
        for (const auto& c : root.children()) s += c->name();
        return s;
    };
    // By z that is c (-1), then b and d (0), then a and e (1), each group in order of arrival.
    EXPECT_EQ(order(), "cbdae");
    // b arrived after a but before e, so it goes between them and not to the end of its new group.
    b->setZOrder(1);
    EXPECT_EQ(order(), "cdabe");  // b keeps its place of arrival among the z = 1 nodes
    b->setZOrder(5);
    EXPECT_EQ(order(), "cdaeb");
}

TEST_F(NodeTree, ChildByTagFindsFirstMatch) {
    Node root;
    root.addChild(std::make_unique<Node>())->setTag(3);
    Node* second = root.addChild(std::make_unique<Node>());
    second->setTag(4);
    root.addChild(std::make_unique<Node>())->setTag(4);
    EXPECT_EQ(root.childByTag(4), second);
    EXPECT_EQ(root.childByTag(99), nullptr);
    // Adding null is refused without a trace: it returns null and the count below stays at 3.
    EXPECT_EQ(root.addChild(nullptr), nullptr);
    EXPECT_EQ(root.children().size(), 3u);
}

TEST_F(NodeTree, NodesJoiningTheRunningSceneRunAtOnce) {
    Scene* scene = start(Scene::create());
    ASSERT_TRUE(scene->isRunning());
    auto loose = std::make_unique<Node>();
    // Attached while the parent is still loose, so it can only start running when the whole
    // subtree joins the scene.
    Node* grandchild = loose->addChild(std::make_unique<Node>());
    EXPECT_FALSE(grandchild->isRunning());
    Node* child = scene->addChild(std::move(loose));
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());
}

TEST_F(NodeTree, RemovingOutsideAFrameDestroysAtOnce) {
    const long before = Node::liveCount();
    {
        Node root;
        Node* child = root.addChild(std::make_unique<Node>());
        child->addChild(std::make_unique<Node>());
        // The three are root, child and grandchild.
        EXPECT_EQ(Node::liveCount(), before + 3);
        child->removeFromParent();
        // The grandchild goes with its parent and only root is left. No tick is needed, unlike a
        // removal during a dispatch, which waits until the dispatch is over.
        EXPECT_EQ(Node::liveCount(), before + 1);
        EXPECT_TRUE(root.children().empty());
    }
    EXPECT_EQ(Node::liveCount(), before);
}

}  // namespace
