#pragma once
// The whole engine without a window or audio device, on a virtual clock that advances
// exactly one frame interval per frame. Scenario tests and the script runner drive the
// real game through it: touches and keys go through the normal input path, every
// audio, store, advert, bridge, log and lifecycle call lands in the trace, and shot()
// renders the current frame to a PNG through the renderer it was given.
//
// On its own it is the null backend: picture sizes come from the files' headers, text
// is measured by estimate, nothing is decoded or drawn and shot() fails. A host that
// wants real text sizes and pictures passes a decoder and a renderer (the desktop
// passes the SDL ones).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/headless/trace.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/services.h"

namespace engine::headless {

// Draws the director's current frame at pixels into a PNG at path; false on failure.
using ShotRenderer = std::function<bool(const Director& director, Size pixels, const std::string& path)>;

struct HeadlessOptions {
    Size windowPixels{1024, 768};
    // Directory that holds res/ (the game appends "res" to the search paths itself).
    std::string assetsRoot;
    // Directory of the persistent store; empty keeps the store in memory.
    std::string dataDir;
    std::uint64_t seed = 1;
    // Replacements for the defaults (not owned): the desktop passes its house adverts
    // and host bridge here. Null keeps the defaults (no fill, no host methods).
    AdPlugin* ads = nullptr;
    HostBridge* bridge = nullptr;
    // The picture and font decoder (not owned); null: the null decoder.
    AssetDecoder* decoder = nullptr;
    // Empty: no renderer, every shot fails.
    ShotRenderer renderShot;
};

class HeadlessEngine {
public:
    explicit HeadlessEngine(HeadlessOptions options);
    // Ends the run: destroys the scenes and restores every default service.
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // Surface attributes, then launch finished (the app's first scene starts next frame).
    void launch(Application& app);

    // --- time ------------------------------------------------------------------
    void frames(int n);
    // Advances seconds of virtual time, rounded to whole frames.
    void wait(double seconds);
    double now() const { return time_; }
    long frameCount() const { return frameCount_; }

    // --- input, in design-canvas points (origin bottom left, y up) -----------------
    void down(Vec2 p, int id = 0);
    void move(Vec2 p, int id = 0);
    void up(Vec2 p, int id = 0);
    void cancel(int id = 0);
    // down, one frame, up.
    void tap(Vec2 p);
    // down at from, a move every frame along the line for seconds, up at to.
    void drag(Vec2 from, Vec2 to, double seconds);
    void key(KeyCode code);
    void keyBack() { key(KeyCode::KeyCode_Back); }
    // The app leaves the screen / comes back (the application's lifecycle hooks).
    void background();
    void foreground();
    // Sets and flushes an integer in the real store, as an earlier run could have
    // (the script's `store` command); traced as a write "by" the script. False when
    // the flush failed.
    bool storeSet(const std::string& key, int value);
    // Whether the store saves (another process may have the data directory).
    StoreState storeState();

    // --- what the game did ---------------------------------------------------------
    Trace& trace() { return trace_; }
    // The running scene's layer (its first child), or null.
    Layer* sceneLayer() const;
    // The debug name of the running scene's layer, as `scene` events give it; empty
    // when no scene runs.
    std::string runningSceneName() const;
    template <class T>
    T* layerAs() const { return dynamic_cast<T*>(sceneLayer()); }
    // The running scene's node tree as the runner's JSON tree object.
    std::string treeJson() const;
    // Renders the current frame and writes it as PNG; false on failure or without a
    // renderer.
    bool shot(const std::string& pngPath);
    // True once the director was ended (the quit button).
    bool ended() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Trace trace_;
    double time_ = 0.0;
    long frameCount_ = 0;
};

}  // namespace engine::headless
