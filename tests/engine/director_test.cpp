// The director's frame: deferred scene replacement, fades, stop/start, pause, end,
// drawing order, host overlays, deferred destruction and reset.

#include <cmath>

#include "engine_test_support.h"

namespace {

using namespace engine;
using engine_test::boxSprite;
using engine_test::EngineTest;
using engine_test::kFrame;
using engine_test::RecordingSink;
namespace act = engine::actions;

// Sets *flag when destroyed.
class Watched : public Node {
public:
    // The flag is borrowed, not owned, so the variable behind it has to outlive the node. The
    // tests below see the watched scenes destroyed before their flags go out of scope.
    explicit Watched(bool* flag) : flag_(flag) {}
    ~Watched() override { *flag_ = true; }

private:
    bool* flag_;
};

// The picture name is what identifies the scene later, since drawn() returns names in drawing
// order. The optional Watched child belongs to the scene's tree, so its flag turns true when the
// tree is destroyed, not when the scene merely stops being shown.
std::unique_ptr<Scene> sceneWith(const std::string& picture, bool* destroyed = nullptr) {
    auto scene = Scene::create();
    scene->add(boxSprite({10, 10}, picture));
    if (destroyed) scene->add(std::make_unique<Watched>(destroyed));
    return scene;
}

// Draws the present state without a tick, so it can be called between frames without moving any
// clock. A fade's dark overlay appears in the result as "black", in its place among the pictures.
std::vector<std::string> drawn() {
    RecordingSink sink;
    director().draw(sink);
    return sink.order;
}

using DirectorScenes = EngineTest;

TEST_F(DirectorScenes, FirstSceneStartsOnTheNextFrame) {
    std::vector<Scene*> started;
    director().setSceneStartedHook([&](Scene& s) { started.push_back(&s); });
    auto scene = Scene::create();
    // Ownership moves to the director two lines down, so the plain pointer is kept for comparing
    // and for asking whether the scene runs.
    Scene* raw = scene.get();
    director().runWithScene(std::move(scene));
    // runWithScene only queues the scene. Until a tick there is no running scene at all, and the
    // queued one has not been entered.
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_FALSE(raw->isRunning());
    director().tick(kFrame);
    EXPECT_EQ(director().runningScene(), raw);
    EXPECT_TRUE(raw->isRunning());
    EXPECT_EQ(started, (std::vector<Scene*>{raw}));
}

// A layer whose touch asks for another scene.
class SwitchingLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        listenToTouches();
        return true;
    }
    // Returning true claims the touch, which is why the matching end is delivered to this layer.
    // The request is made while the layer's own handler is on the stack, so an immediate switch
    // would destroy the object that is executing.
    bool onTouchBegan(const Touch&) override {
        director().replaceScene(sceneWith("next.png"));
        return true;
    }
    void onTouchEnded(const Touch&) override { ++ends; }
    int ends = 0;
};

TEST_F(DirectorScenes, ReplacementFromATouchHappensNextFrameAndDestroysTheOldScene) {
    bool oldDestroyed = false;
    auto first = sceneWith("first.png", &oldDestroyed);
    // The layer belongs to the first scene and dies with it. Its counter therefore has to be read
    // before the tick that carries out the replacement.
    auto* layer = first->add(create<SwitchingLayer>());
    Scene* old = start(std::move(first));

    director().touchBegan(0, {100, 100});
    EXPECT_EQ(director().runningScene(), old);
    EXPECT_FALSE(oldDestroyed);
    director().touchEnded(0, {100, 100});  // the old scene still owns the touch
    EXPECT_EQ(layer->ends, 1);

    director().tick(kFrame);
    EXPECT_TRUE(oldDestroyed);
    ASSERT_NE(director().runningScene(), nullptr);
    // The new scene was allocated while the old one was still alive, so the two addresses cannot
    // coincide and the comparison means something.
    EXPECT_NE(director().runningScene(), old);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"next.png"}));
}

TEST_F(DirectorScenes, ReplacementFromAFrameCallWaitsForTheNextFrame) {
    bool oldDestroyed = false;
    Scene* old = start(sceneWith("first.png", &oldDestroyed));
    // A delay of 0 makes the call due on the very next tick, so the request arrives in the middle
    // of a frame. That frame has to finish with the old scene in place, because the scene's own
    // call is still running. The switch falls to the second tick.
    old->scheduleOnce([] { director().replaceScene(sceneWith("next.png")); }, 0.0f, "go");
    director().tick(kFrame);
    EXPECT_EQ(director().runningScene(), old);
    EXPECT_FALSE(oldDestroyed);
    director().tick(kFrame);
    EXPECT_TRUE(oldDestroyed);
}

TEST_F(DirectorScenes, LastRequestBeforeAFrameWins) {
    // Taken before any scene of this test exists. After reset() the count must return to it, which
    // shows that "second.png", displaced without ever running, was destroyed and not leaked.
    const long before = Node::liveCount();
    start(sceneWith("first.png"));
    director().replaceScene(sceneWith("second.png"));
    director().replaceScene(sceneWith("third.png"));
    director().replaceScene(nullptr);  // a failed factory: reported, ignored
    director().tick(kFrame);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"third.png"}));
    // The one error comes from the null request. Displacing a pending scene by a newer one is
    // normal and reports nothing.
    EXPECT_EQ(errors().size(), 1u);
    director().reset();
    EXPECT_EQ(Node::liveCount(), before);
}

using DirectorFade = EngineTest;

// A fade of 1 s has two halves of 0.5 s, or 30 frames each. Frames 1 to 29 show the old scene
// darkening, frame 30 is fully dark and already shows the new one, frames 31 to 59 lighten it, and
// on frame 60 the fade is over.
TEST_F(DirectorFade, DarkensTheOldSceneThenLightensTheNewOne) {
    bool oldDestroyed = false;
    start(sceneWith("old.png", &oldDestroyed));
    auto next = sceneWith("new.png");
    int newSceneCalls = 0;
    // 0.25 s is 15 frames, well inside the half where the old picture is still shown. The check at
    // frame 15 thus proves that the incoming scene's clock runs from the first frame of the fade,
    // before it can be seen.
    next->scheduleOnce([&] { ++newSceneCalls; }, 0.25f, "early");
    Scene* incoming = next.get();
    director().replaceScene(std::move(next), 1.0f);
    EXPECT_FALSE(director().isInFade());  // nothing happens before the next frame

    std::vector<float> darkness;
    for (int f = 1; f <= 60; ++f) {
        director().tick(kFrame);
        // What runs and what is drawn differ here: the incoming scene is already the running one
        // while the sink still receives "old.png".
        EXPECT_EQ(director().runningScene(), incoming);  // runs from the start of the fade
        RecordingSink sink;
        director().draw(sink);
        if (f < 30) {
            EXPECT_EQ(sink.pictures.at(0).name, "old.png") << f;
            EXPECT_FALSE(oldDestroyed) << f;
        } else if (f < 60) {
            EXPECT_EQ(sink.pictures.at(0).name, "new.png") << f;
            EXPECT_TRUE(oldDestroyed) << f;
        }
        if (f == 15) {
            EXPECT_EQ(newSceneCalls, 1);
        }
        if (f < 60) {
            // An ASSERT, because the overlay is read by index just below and a missing one would
            // also shift the positions used in the checks after the loop.
            ASSERT_EQ(sink.overlays.size(), 1u) << f;
            EXPECT_EQ(sink.order.back(), "black");
            darkness.push_back(sink.overlays[0]);
        } else {
            EXPECT_TRUE(sink.overlays.empty());
            EXPECT_EQ(sink.pictures.at(0).name, "new.png");
        }
    }
    EXPECT_FALSE(director().isInFade());
    // darkness[i] belongs to frame i + 1. Index 0 is one frame of the 0.5 s half, about 0.033;
    // index 28 is frame 29, about 0.967; index 29 is the darkest frame; index 44 is frame 45, at
    // 0.75 s, where (1 - 0.75) / 0.5 gives 0.5.
    EXPECT_NEAR(darkness[0], kFrame / 0.5f, 1e-4f);
    EXPECT_NEAR(darkness[28], 29 * kFrame / 0.5f, 1e-3f);
    EXPECT_NEAR(darkness[29], 1.0f, 1e-3f);
    EXPECT_NEAR(darkness[44], 0.5f, 1e-3f);
    // The darkness rises strictly up to index 28 and falls strictly from index 30 on. The peak
    // between them is pinned by its value above.
    for (std::size_t i = 1; i < 29; ++i) EXPECT_GT(darkness[i], darkness[i - 1]);
    for (std::size_t i = 30; i < darkness.size(); ++i) EXPECT_LT(darkness[i], darkness[i - 1]);
}

TEST_F(DirectorFade, OldSceneIsFrozenDuringTheFade) {
    Scene* old = start(Scene::create());
    int oldCalls = 0;
    old->schedule([&] { ++oldCalls; }, 0.0f, "every frame");
    Node* mover = old->addChild(std::make_unique<Node>());
    mover->runAction(act::moveTo(1.0f, {100, 0}));
    // One ordinary frame first, so that the call and the action are known to work. Without it the
    // unchanged values below could also mean that neither had ever started.
    director().tick(kFrame);
    ASSERT_EQ(oldCalls, 1);
    director().replaceScene(Scene::create(), 1.0f);
    const Vec2 at = mover->position();
    // Twenty frames stay inside the first half of the fade. From frame 30 the old scene is
    // destroyed, and reading mover would then touch a dead node.
    for (int f = 0; f < 20; ++f) director().tick(kFrame);
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(mover->position(), at);
}

TEST_F(DirectorFade, ReplacementDuringAFadeCancelsIt) {
    struct Case {
        const char* name;
        float secondFade;
    } cases[] = {{"direct", 0.0f}, {"another fade", 0.5f}};
    for (const Case& c : cases) {
        // Each case starts from a clean director, so no scene or fade of the case before it
        // remains.
        director().reset();
        bool firstDestroyed = false, secondDestroyed = false;
        start(sceneWith("first.png", &firstDestroyed));
        director().replaceScene(sceneWith("second.png", &secondDestroyed), 1.0f);
        // Ten frames of a 1 s fade leave "first.png" still on show while "second.png" is already
        // the running scene. Cancelling at this point has to settle what happens to both.
        frames(10);
        ASSERT_TRUE(director().isInFade());
        director().replaceScene(sceneWith("third.png"), c.secondFade);
        director().tick(kFrame);
        EXPECT_TRUE(firstDestroyed) << c.name;
        if (c.secondFade == 0.0f) {
            // A direct replacement gets rid of two scenes in one tick: the one that was fading out
            // and the one that was fading in.
            EXPECT_TRUE(secondDestroyed) << c.name;
            EXPECT_FALSE(director().isInFade()) << c.name;
            EXPECT_EQ(drawn(), (std::vector<std::string>{"third.png"})) << c.name;
        } else {
            // The new fade starts from the scene that was running.
            EXPECT_TRUE(director().isInFade()) << c.name;
            // "second.png" had not been shown before this frame, yet it is the picture that now
            // darkens, because it was running when the request came. "first.png" is dropped at
            // once.
            EXPECT_EQ(drawn().front(), "second.png") << c.name;
            // The second fade lasts 0.5 s, or 30 frames. With the tick above, 31 have passed, so
            // it is over and "second.png" went at its midpoint.
            frames(30);
            EXPECT_TRUE(secondDestroyed) << c.name;
            EXPECT_FALSE(director().isInFade()) << c.name;
            EXPECT_EQ(drawn(), (std::vector<std::string>{"third.png"})) << c.name;
        }
    }
}

using DirectorLoop = EngineTest;

TEST_F(DirectorLoop, StoppedLoopDoesNothingAndPausedLoopStillSwitches) {
    Scene* scene = start(Scene::create());
    int calls = 0;
    scene->schedule([&] { ++calls; }, 0.0f, "every frame");
    director().stopAnimation();
    // Requested while the loop is stopped. The ten ticks that follow neither step the scene nor
    // carry out the request, but the request is kept for when the loop starts again.
    director().replaceScene(Scene::create());
    frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director().runningScene(), scene);
    director().startAnimation();
    director().pause();
    // The loop now runs but is paused. A pause holds scheduled calls and actions, while the
    // pending scene is still taken up by the tick.
    director().tick(kFrame);
    EXPECT_NE(director().runningScene(), scene);  // replacement is not a scheduled call
    director().resume();
}

TEST_F(DirectorLoop, EndCallsTheHookOnce) {
    int ended = 0;
    director().setEndedHook([&] { ++ended; });
    director().end();
    director().end();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(ended, 1);
}

TEST_F(DirectorLoop, NodesRemovedDuringAFrameDieAfterIt) {
    Scene* scene = start(Scene::create());
    Node* victim = scene->addChild(std::make_unique<Node>());
    // Counted with the victim already in the tree, so its removal must end at exactly one less.
    // The count taken inside the call still has to equal this one.
    const long before = Node::liveCount();
    long during = 0;
    scene->scheduleOnce(
        [&] {
            victim->removeFromParent();
            during = Node::liveCount();
            // The victim can still be read here because its destruction is put off until the
            // frame's calls are done. It has left the running scene already, so it is alive but no
            // longer running.
            EXPECT_FALSE(victim->isRunning());
        },
        0.0f, "remove");
    director().tick(kFrame);
    EXPECT_EQ(during, before);
    EXPECT_EQ(Node::liveCount(), before - 1);
}

TEST_F(DirectorLoop, ResetRestoresTheDefaults) {
    const long before = Node::liveCount();
    director().setFramePixelSize({800, 600});
    director().setDesignResolution({1024, 768}, ResolutionPolicy::ResolutionPolicy_ExactFit);
    director().setFrameInterval(0.5f);
    // The scene is started before the loop is stopped further down, since a stopped loop does not
    // switch scenes.
    start(sceneWith("a.png"));
    director().pushOverlay(Layer::create());
    // No tick follows this request, so reset() meets a scene that is still pending as well as one
    // that is running.
    director().replaceScene(Scene::create(), 1.0f);
    director().pause();
    director().stopAnimation();
    director().end();
    director().reset();
    EXPECT_EQ(Node::liveCount(), before);
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_FALSE(director().hasOverlay());
    EXPECT_EQ(director().framePixelSize(), (Size{1024, 768}));
    EXPECT_FALSE(director().hasDesignResolution());
    EXPECT_FLOAT_EQ(director().frameInterval(), 1.0f / 60.0f);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(director().hasEnded());
    // A pending scene that had survived the reset would start on this tick. The checks above
    // matter for it too: a director left stopped would show no scene for the wrong reason.
    director().tick(kFrame);
    EXPECT_EQ(director().runningScene(), nullptr);  // the pending scene went too
}

TEST_F(DirectorLoop, NonsenseFrameTimesStepNothingAndAreReported) {
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY, -1.0f};
    for (const float dt : bad) {
        // Besides clearing the fade, this drops the scene of the previous round, whose repeating
        // call holds a reference to that round's counter.
        director().reset();
        start(Scene::create());
        int calls = 0;
        auto incoming = Scene::create();
        // Due after 0.1 s, later than the single good frame below. An infinite step let through
        // would fire it, so a count of 0 shows that nothing was stepped.
        incoming->schedule([&] { ++calls; }, 0.1f, "tick");
        director().pushOverlay(Layer::create());
        director().replaceScene(std::move(incoming), 1.0f);
        director().tick(kFrame);
        ASSERT_TRUE(director().isInFade());
        const float darkness = director().fadeDarkness();
        const std::size_t errorsBefore = errors().size();
        director().tick(dt);
        director().tickOverlays(dt);
        // A NaN added to the fade's elapsed time would stay NaN and compare false with any limit,
        // so the fade could not end. The darkness must therefore be exactly what it was before the
        // bad step.
        EXPECT_FLOAT_EQ(director().fadeDarkness(), darkness) << dt;
        EXPECT_EQ(calls, 0) << dt;
        // One error from tick() and one from tickOverlays(): each checks the time it is given by
        // itself.
        EXPECT_EQ(errors().size(), errorsBefore + 2) << dt;
        // Good frames afterwards still finish the fade, so input is not blocked for ever.
        frames(60);
        EXPECT_FALSE(director().isInFade()) << dt;
    }
}

TEST_F(DirectorLoop, NonsenseFrameIntervalIsReportedAndIgnored) {
    for (const float interval : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        director().setFrameInterval(interval);
        // A refused value leaves the interval in force untouched, here still the default, and adds
        // one error per attempt. The valid 1/30 afterwards shows that the setter keeps working.
        EXPECT_FLOAT_EQ(director().frameInterval(), 1.0f / 60.0f) << interval;
    }
    EXPECT_EQ(errors().size(), 4u);
    director().setFrameInterval(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(director().frameInterval(), 1.0f / 30.0f);
}

using DirectorCanvas = EngineTest;

TEST_F(DirectorCanvas, PixelsMapOntoTheCanvasByExactFit) {
    struct Case {
        Size frame;
        bool design;
        Vec2 pixel, canvas;
        Size window;
    } cases[] = {
        {{1024, 768}, false, {0, 0}, {0, 768}, {1024, 768}},
        {{800, 600}, false, {100, 100}, {100, 500}, {800, 600}},
        {{2048, 1536}, true, {1024, 0}, {512, 768}, {1024, 768}},
        {{2048, 1536}, true, {0, 1536}, {0, 0}, {1024, 768}},
        {{1136, 640}, true, {568, 320}, {512, 384}, {1024, 768}},  // each axis on its own
        {{1136, 640}, true, {1136, 160}, {1024, 576}, {1024, 768}},
    };
    // Pixels count down from the top, the canvas counts up from the bottom, so y is flipped as
    // well as scaled. With an 800 x 600 frame and no design size, pixel y 100 becomes 600 - 100 =
    // 500. With a 1136 x 640 frame and a 1024 x 768 design, pixel (1136, 160) becomes x 1024 and y
    // 768 - 160 * 768 / 640 = 576.
    for (const Case& c : cases) {
        director().reset();
        director().setFramePixelSize(c.frame);
        if (c.design) director().setDesignResolution({1024, 768}, ResolutionPolicy::ResolutionPolicy_ExactFit);
        EXPECT_EQ(director().windowSize(), c.window);
        const Vec2 got = director().pixelToCanvas(c.pixel);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3f);
        // The way back has to undo both the scaling and the flip, so it must land on the pixel it
        // came from.
        const Vec2 back = director().canvasToPixel(got);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
    }
}

TEST_F(DirectorCanvas, NonsenseSizesAreReportedAndIgnored) {
    director().setFramePixelSize({0, 768});
    director().setDesignResolution({1024, -1}, ResolutionPolicy::ResolutionPolicy_ExactFit);
    // One bad side is enough to refuse the whole size: the good 768 and 1024 are not taken over on
    // their own.
    EXPECT_EQ(director().framePixelSize(), (Size{1024, 768}));
    EXPECT_FALSE(director().hasDesignResolution());
    EXPECT_EQ(errors().size(), 2u);
}

using DirectorDrawing = EngineTest;

TEST_F(DirectorDrawing, WalksTheTreeInZOrderSkippingHiddenSubtrees) {
    auto scene = Scene::create();
    auto* layer = scene->add(Layer::create());
    layer->setOpacity(51);  // 0.2
    auto* a = layer->add(boxSprite({10, 10}, "a"));
    a->setPosition(100, 50);
    a->add(boxSprite({4, 4}, "a-child"));
    a->children()[0]->setOpacity(127);
    // Added after "a" but drawn before it, because z-order -1 comes before 0. Nodes of equal
    // z-order keep the order in which they were added, as "a" and "flipped" show.
    layer->add(boxSprite({10, 10}, "below"), -1);
    auto* hidden = layer->add(boxSprite({10, 10}, "hidden"), 1);
    hidden->setVisible(false);
    // Visible itself, but below a hidden parent. Hiding a node must take its whole subtree out of
    // the drawing.
    hidden->add(boxSprite({10, 10}, "inside-hidden"));
    auto* flipped = layer->add(boxSprite({10, 10}, "flipped"));
    flipped->setFlipX(true);
    layer->add(Label::create("42", "no-such-font.ttf", 20), 2);
    start(std::move(scene));

    RecordingSink sink;
    director().draw(sink);
    EXPECT_EQ(sink.order, (std::vector<std::string>{"below", "a", "a-child", "flipped", "label:42"}));
    const auto& pa = sink.pictures[1];
    EXPECT_NEAR(pa.opacity, 0.2f, 1e-4f);
    // Opacity multiplies down the tree: 51 / 255 from the layer times 127 / 255 from the child
    // gives about 0.0996.
    EXPECT_NEAR(sink.pictures[2].opacity, 0.2f * 127 / 255, 1e-4f);
    EXPECT_TRUE(pa.placeholder);
    EXPECT_EQ(pa.size, (Size{10, 10}));
    const Vec2 corner = pa.world.apply({0, 0});  // lower-left of a centred 10 x 10 box
    EXPECT_NEAR(corner.x, 95.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 45.0f, 1e-4f);
    EXPECT_TRUE(sink.pictures[3].flipX);
    EXPECT_FALSE(pa.flipX);
}

// What a renderer is told to make ready: the marked nodes of the shown scene and all
// under them, hidden or at scale 0, drawn at rest; nothing else, and during a fade's
// first half the old scene's (the one shown).
TEST_F(DirectorDrawing, PreparedAheadDrawsTheMarkedNodesOfTheShownSceneAtRest) {
    auto scene = Scene::create();
    scene->add(boxSprite({10, 10}, "shown"));
    auto* popup = scene->add(Layer::create());
    // Scale 0 flattens everything below the popup. Drawn with its real transform, each picture
    // would have determinant 0, so the determinant of 1 checked below shows that the scale was
    // left out.
    popup->setScale(0.0f);
    popup->setPreparedAhead(true);
    popup->add(boxSprite({10, 10}, "popup-back"));
    auto* hidden = popup->add(boxSprite({10, 10}, "popup-hidden"));
    hidden->setVisible(false);
    hidden->add(boxSprite({4, 4}, "under-hidden"));
    auto* piece = scene->add(boxSprite({10, 10}, "piece"));
    piece->setVisible(false);
    piece->setOpacity(0);
    piece->setPreparedAhead(true);
    // Hidden like "piece" but without the mark, so it must turn up in neither of the two lists.
    scene->add(boxSprite({10, 10}, "hidden-unmarked"))->setVisible(false);
    // Names only, with no nodes behind them. They come first in the list, ahead of the marked
    // nodes in tree order.
    scene->setPicturesAhead({"next-screen-a", "next-screen-b"});
    start(std::move(scene));

    RecordingSink sink;
    director().drawPreparedAhead(sink);
    EXPECT_EQ(sink.order, (std::vector<std::string>{"next-screen-a", "next-screen-b", "popup-back", "popup-hidden",
                                                    "under-hidden", "piece"}));
    for (const auto& p : sink.pictures) {
        EXPECT_EQ(p.opacity, 1.0f) << p.name;
        EXPECT_EQ(p.world.determinant(), 1.0f) << p.name;
    }
    // The frame itself draws only the visible ones (the popup's at scale 0).
    EXPECT_EQ(drawn(), (std::vector<std::string>{"shown", "popup-back"}));

    auto next = Scene::create();
    next->add(boxSprite({10, 10}, "next"))->setPreparedAhead(true);
    director().replaceScene(std::move(next), 1.0f);
    director().tick(kFrame);
    RecordingSink inFirstHalf;
    director().drawPreparedAhead(inFirstHalf);
    EXPECT_EQ(inFirstHalf.order.size(), 6u);
    // With the tick before, this makes 41 frames of a 60-frame fade. The old scene went at frame
    // 30, so the marked nodes are now those of the new one.
    for (int i = 0; i < 40; ++i) director().tick(kFrame);
    RecordingSink inSecondHalf;
    director().drawPreparedAhead(inSecondHalf);
    EXPECT_EQ(inSecondHalf.order, (std::vector<std::string>{"next"}));
}

using DirectorOverlays = EngineTest;

TEST_F(DirectorOverlays, DrawnLastAndSteppedByTheirOwnClock) {
    start(sceneWith("scene.png"));
    director().replaceScene(sceneWith("next.png"), 1.0f);
    director().tick(kFrame);
    auto overlay = Layer::create();
    overlay->add(boxSprite({5, 5}, "advert.png"));
    Layer* raw = director().pushOverlay(std::move(overlay));
    EXPECT_TRUE(director().hasOverlay());
    // An overlay runs as soon as it is pushed, unlike a scene, which waits for a tick.
    EXPECT_TRUE(raw->isRunning());
    // The advert comes after "black", so a fade of the game does not darken it.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"scene.png", "black", "advert.png"}));

    int calls = 0;
    raw->schedule([&] { ++calls; }, 0.0f, "every frame");
    raw->runAction(act::moveTo(0.5f, {100, 0}));
    // Stopped and paused together, so neither state may hold back the overlay. Its time comes from
    // tickOverlays() alone, as the count of 0 after an ordinary tick shows.
    director().stopAnimation();
    director().pause();
    director().tick(kFrame);
    EXPECT_EQ(calls, 0);
    for (int f = 0; f < 30; ++f) director().tickOverlays(kFrame);
    EXPECT_EQ(calls, 30);
    // Thirty frames are exactly the 0.5 s of the move, so the layer must stand on the target
    // itself, not just near it.
    EXPECT_EQ(raw->position().x, 100.0f);

    const long before = Node::liveCount();
    director().removeOverlay(raw);
    EXPECT_FALSE(director().hasOverlay());
    // Two nodes go, the layer and its sprite, and they go at once because no call is running.
    EXPECT_EQ(Node::liveCount(), before - 2);
}

TEST_F(DirectorOverlays, RemovingItselfFromItsOwnCallIsDeferred) {
    Layer* raw = director().pushOverlay(Layer::create());
    // The overlay has no parent, so this asks the director to take down a root from within that
    // root's own call. It is due around the sixth of the ten ticks, which leaves several that must
    // cope with the layer being gone.
    raw->scheduleOnce([raw] { raw->removeFromParent(); }, 0.1f, "close");
    for (int f = 0; f < 10; ++f) director().tickOverlays(kFrame);
    EXPECT_FALSE(director().hasOverlay());
}

}  // namespace
