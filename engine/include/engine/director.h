#pragma once
// Runs one scene at a time, frame by frame, on the one main thread.
//
// A frame (tick): apply a pending scene replacement; step every scheduled call of the
// running scene's nodes; step every running action; update particles. Replacement is
// always deferred to the start of the next frame and the old scene is destroyed after
// the switch. A fade of d seconds darkens the old scene for d/2 (frozen), then
// lightens the new one for d/2; the new scene runs from the start of the fade; no
// touch or key is delivered during a fade. Nothing here reads a clock: the host passes
// dt to tick().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/scene_graph_host.h"

namespace engine {

class Node;
class Layer;
class Scene;
class RenderSink;

enum class ResolutionPolicy : int {
    ResolutionPolicy_ExactFit = 0,  // each axis stretched on its own, no borders
};

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Director : public SceneGraphHost {
public:
    Director();
    ~Director() override;
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- window and canvas --------------------------------------------------------
    // Window size in pixels, set by the host (and again when the window is resized).
    void setFramePixelSize(Size pixels);
    Size framePixelSize() const { return framePixels_; }
    // Design resolution: after this, windowSize() reports it and input is mapped onto it.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    // Window size in points: the design resolution once set, else the pixel size.
    Size windowSize() const override;
    // Window pixel (origin top left) -> canvas point (origin bottom left, y up).
    Vec2 pixelToCanvas(Vec2 pixel) const;
    // Canvas point -> window pixel.
    Vec2 canvasToPixel(Vec2 canvas) const;
    void setSurfaceAttributes(const SurfaceAttributes& a) { surface_ = a; }
    const SurfaceAttributes& surfaceAttributes() const { return surface_; }

    // --- frame loop ---------------------------------------------------------------
    // Seconds per frame; anything but a finite positive number is reported and ignored.
    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }
    void runWithScene(std::unique_ptr<Scene> scene);
    // Deferred to the start of the next frame; fadeSeconds 0 switches directly.
    void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds = 0.0f);
    Scene* runningScene() const { return running_.get(); }
    // True from replaceScene() until the frame that applies it.
    bool hasPendingScene() const { return hasPending_; }
    // Stop/start of the frame loop: while stopped, tick() does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // While paused, scheduled calls, actions and particles hold still (frames still draw).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Ends the run: the host closes the app after the current frame.
    void end();
    bool hasEnded() const { return ended_; }
    // One frame of dt seconds. A negative or non-finite dt is reported and stepped as 0,
    // so it can neither freeze a fade nor send the timers round for ever.
    void tick(float dt);
    // Draws the current frame into sink (running scene or fade).
    void draw(RenderSink& sink) const;
    bool isInFade() const;
    // The scene draw() shows now: the old one in the first half of a fade.
    const Scene* shownScene() const;
    // During the first half of a fade, draws the new scene (not shown yet) into sink, so
    // a renderer can make ready what it will draw; nothing otherwise.
    void drawIncoming(RenderSink& sink) const;
    // Draws into sink every node of the shown scene marked prepared ahead
    // (Node::setPreparedAhead) and every node under it, each as it is at rest: visible
    // or not, at the identity transform and full opacity; and the pictures its nodes
    // name ahead (Node::setPicturesAhead) as 1 x 1 pictures. A renderer learns so which
    // pictures to make ready.
    void drawPreparedAhead(RenderSink& sink) const;
    // 0..1 darkness of the fade overlay now (0 outside a fade).
    float fadeDarkness() const;

    // --- input (called by the host between frames) ----------------------------------
    // Locations in window pixels; they reach listeners as canvas points.
    void touchBegan(int id, Vec2 pixel);
    void touchMoved(int id, Vec2 pixel);
    void touchEnded(int id, Vec2 pixel);
    void touchCancelled(int id);
    void keyReleased(KeyCode key);

    // --- host overlays ------------------------------------------------------------
    // A host overlay (an advert, a parental gate) is a layer drawn above everything.
    // While any is up, the topmost takes every touch and key; the scene gets none, and
    // the touches it held when the overlay appeared are cancelled.
    // Overlays are stepped by tickOverlays(), which runs even while the frame loop is
    // stopped (an advert keeps its own clock while the game is in the background).
    Layer* pushOverlay(std::unique_ptr<Layer> overlay);
    // Removal is deferred like any node destruction.
    void removeOverlay(Layer* overlay);
    bool hasOverlay() const { return !overlays_.empty(); }
    void tickOverlays(float dt);

    // --- hooks for hosts and tests --------------------------------------------------
    // Called when a scene starts running (for a fade, when the fade begins).
    void setSceneStartedHook(std::function<void(Scene&)> hook) { sceneStarted_ = std::move(hook); }
    void setEndedHook(std::function<void()> hook) { endedHook_ = std::move(hook); }
    // Scheduled calls and running actions in the running scene (leak checks).
    int pendingCallsAndActions() const;
    // Destroys every scene and resets to the state after construction (tests).
    void reset();

private:
    // What the scene graph asks of its host (SceneGraphHost): a destroyed node drops its
    // claims, a removed one waits for the dispatch to end, stepping a node's calls or
    // actions is a dispatch of its own, and a parentless node leaving is an overlay.
    void forgetListenersOf(Node* node) override;
    void removeRoot(Node* node) override;
    void destroyWhenSafe(std::unique_ptr<Node> node) override;
    void beginDispatch() override;

    enum class Trees { Trees_Scene, Trees_Overlays };

    // Brackets a dispatch (frame, input, a node stepping its calls or actions): while
    // one is open, node destruction waits; the outermost end destroys what waited.
    class DispatchScope {
    public:
        explicit DispatchScope(Director& d) : d_(d) { ++d_.dispatchDepth_; }
        ~DispatchScope() { d_.endDispatch(); }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Director& d_;
    };

    // Node destruction: drops the touch claims the node holds.
    void removeListeners(Node* node);
    // Keeps node alive until the current dispatch or frame is over.
    void deferDestroy(std::unique_ptr<Node> node);
    void endDispatch() override;

    void applyPendingScene();
    // The frame's scene work inside its dispatch; switched is set when a fade ended.
    void tickScene(float dt, bool& switched);
    // The system takes the screen: every claimed touch gets its cancel, once.
    void cancelClaimedTouches();
    // Every node of the running scene's tree, or of every overlay's, into out.
    void gatherTrees(Trees trees, std::vector<Node*>& out) const;
    // The timers, actions and update passes of one frame over those nodes.
    void stepTrees(Trees trees, float dt);
    void collectListeners(Node& node, std::vector<Layer*>& out, bool touch) const;
    void flushGraveyard();
    bool inputBlocked() const;
    // dt when it is a finite number >= 0; else an error line and 0.
    float checkedFrameTime(float dt, const char* where) const;
    // The layer that claimed touch id if it may receive input now, else null;
    // finishes: the touch is over, so the claim is dropped either way.
    Layer* takeClaimer(int id, bool finishes);

    Size framePixels_{1024, 768};
    Size design_{1024, 768};
    bool hasDesign_ = false;
    SurfaceAttributes surface_;
    float frameInterval_ = 1.0f / 60.0f;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    float pendingFade_ = 0.0f;
    bool hasPending_ = false;
    std::unique_ptr<Scene> outgoing_;  // the old scene drawn during the first half of a fade
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;

    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    int dispatchDepth_ = 0;

    std::vector<std::unique_ptr<Layer>> overlays_;
    std::map<int, Layer*> claims_;  // touch id -> claiming layer
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Node*> frameNodes_;    // reused every frame
    std::vector<Node*> overlayNodes_;  // the same for the overlays

    std::function<void(Scene&)> sceneStarted_;
    std::function<void()> endedHook_;
};

// The process-wide director the game talks to.
Director& director();

}  // namespace engine
