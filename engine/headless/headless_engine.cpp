#include "engine/headless/headless_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/headless/asset_path.h"
#include "engine/headless/recording_audio_engine.h"
#include "engine/headless/traced_ad_plugin.h"
#include "engine/headless/traced_host_bridge.h"
#include "engine/headless/traced_store.h"
#include "engine/file_store.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/memory_store.h"
#include "engine/node.h"
#include "engine/null_decoder.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace engine::headless {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// The engine that installed the services last. A test that makes a new engine before
// dropping the old one (assigning a fresh one to a unique_ptr) must keep the new one's
// services, so only this engine puts the defaults back when it goes.
HeadlessEngine* g_active = nullptr;
// The longest single wait or drag a script may ask for (a day of virtual time).
constexpr double kMaxAdvanceSeconds = 24.0 * 3600.0;

// The store in dataDir, or one that lives only as long as the run.
std::unique_ptr<KeyValueStore> makeBackingStore(const std::string& dataDir) {
    if (dataDir.empty()) return std::make_unique<MemoryStore>();
    return std::make_unique<FileStore>(dataDir);
}

// Whole frames in seconds, rounded to the nearest; never negative.
long framesIn(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    return std::lround(std::min(seconds, kMaxAdvanceSeconds) / kFrameSeconds);
}

// The name of the scene's layer: the debug name of its first child.
std::string sceneName(const Scene& scene) {
    if (scene.children().empty()) return {};
    const Node& first = *scene.children().front();
    return first.name().empty() ? std::string(first.typeName()) : first.name();
}

void appendNodeJson(std::string& out, const Node& node) {
    const auto num = [&](const char* key, float v) {
        out += ",\"";
        out += key;
        out += "\":";
        out += jsonFloat(v);
    };
    out += "{\"type\":";
    out += jsonString(std::string(node.typeName()));
    if (!node.name().empty()) out += ",\"name\":" + jsonString(node.name());
    const auto* sprite = dynamic_cast<const Sprite*>(&node);
    const auto* label = dynamic_cast<const Label*>(&node);
    const auto* particles = dynamic_cast<const ParticleSystem*>(&node);
    const auto file = [&](const std::string& name, bool picture) {
        out += ",\"file\":" + jsonString(name);
        const std::optional<std::string> path = picture ? resolvedPicturePath(name) : resolvedAssetPath(name);
        if (path) out += ",\"path\":" + jsonString(*path);
    };
    if (sprite) file(sprite->picture(), true);
    if (label) {
        file(label->font(), false);
        out += ",\"text\":" + jsonString(label->text());
    }
    if (particles) file(particles->file(), false);
    num("x", node.position().x);
    num("y", node.position().y);
    num("sx", node.scaleX());
    num("sy", node.scaleY());
    num("rot", node.rotation());
    out += ",\"opacity\":" + std::to_string(node.opacity());
    out += std::string(",\"visible\":") + (node.isVisible() ? "true" : "false");
    out += ",\"z\":" + std::to_string(node.zOrder());
    out += ",\"tag\":" + std::to_string(node.tag());
    out += ",\"actions\":" + std::to_string(node.numberOfRunningActions());
    const Rect box = node.boundingBox();
    out += ",\"box\":[" + jsonFloat(box.x) + "," + jsonFloat(box.y) + "," + jsonFloat(box.width) + "," +
           jsonFloat(box.height) + "]";
    if (particles) out += std::string(",\"emitting\":") + (particles->isEmitting() ? "true" : "false");
    if (sprite) out += std::string(",\"flipX\":") + (sprite->flipX() ? "true" : "false");

    // The node keeps its children in drawing order already.
    out += ",\"children\":[";
    bool first = true;
    for (const auto& child : node.children()) {
        if (!first) out += ',';
        first = false;
        appendNodeJson(out, *child);
    }
    out += "]}";
}

}  // namespace

struct HeadlessEngine::Impl {
    Impl(const HeadlessOptions& o, Trace& trace)
        : options(o),
          audio(trace),
          backingStore(makeBackingStore(o.dataDir)),
          store(*backingStore, trace),
          ads(o.ads ? *o.ads : noAds, trace),
          bridge(o.bridge ? *o.bridge : noBridge, trace) {}

    HeadlessOptions options;
    RecordingAudioEngine audio;
    std::unique_ptr<KeyValueStore> backingStore;
    TracedStore store;
    NoAdPlugin noAds;
    TracedAdPlugin ads;
    NoHostBridge noBridge;
    TracedHostBridge bridge;
    NullDecoder nullDecoder;
    Application* app = nullptr;
    AssetDecoder* previousDecoder = nullptr;
};

HeadlessEngine::HeadlessEngine(HeadlessOptions options) {
    trace_.setClock([this] { return time_; });
    // First, so a damaged store file found while loading is in the trace.
    log().setSink([this](LogLevel level, const std::string& line) {
        trace_.emit(level == LogLevel::LogLevel_Error ? "error" : "log", {textField("text", line)});
    });
    impl_ = std::make_unique<Impl>(options, trace_);

    // A fresh process as far as the engine can tell: nothing left from an earlier run.
    director().reset();
    files().clear();
    if (!options.assetsRoot.empty()) files().setRoot(options.assetsRoot);
    random().seed(options.seed);
    director().setFramePixelSize(options.windowPixels);

    impl_->previousDecoder = assets().decoder();
    assets().setDecoder(options.decoder ? options.decoder : &impl_->nullDecoder);
    assets().clearCache();

    installAudio(&impl_->audio);
    installStore(&impl_->store);
    installAds(&impl_->ads);
    installBridge(&impl_->bridge);

    director().setSceneStartedHook([this](Scene& scene) {
        trace_.emit("scene", {textField("name", sceneName(scene))});
    });
    director().setEndedHook([this] { trace_.emit("end"); });
    g_active = this;
}

HeadlessEngine::~HeadlessEngine() {
    if (g_active != this) {
        // Superseded: a newer engine owns the director and the services now.
        impl_.reset();
        return;
    }
    g_active = nullptr;
    director().setSceneStartedHook({});
    director().setEndedHook({});
    // The scenes go while the services they may call on the way out still exist.
    director().reset();

    installAudio(nullptr);
    installStore(nullptr);
    installAds(nullptr);
    installBridge(nullptr);
    assets().setDecoder(impl_->previousDecoder);
    assets().clearCache();
    files().clear();
    files().setRoot(".");
    log().setSink({});
    impl_.reset();
}

void HeadlessEngine::launch(Application& app) {
    impl_->app = &app;
    app.initSurfaceAttributes();
    app.onLaunchFinished();
}

void HeadlessEngine::frames(int n) {
    const float dt = static_cast<float>(kFrameSeconds);
    for (int i = 0; i < n; ++i) {
        if (director().hasEnded()) return;
        ++frameCount_;
        // From the count, so a long run never drifts from exact 1/60 steps.
        time_ = static_cast<double>(frameCount_) * kFrameSeconds;
        impl_->ads.update(dt);
        director().tickOverlays(dt);
        director().tick(dt);
    }
}

void HeadlessEngine::wait(double seconds) { frames(static_cast<int>(framesIn(seconds))); }

void HeadlessEngine::down(Vec2 p, int id) { director().touchBegan(id, director().canvasToPixel(p)); }

void HeadlessEngine::move(Vec2 p, int id) { director().touchMoved(id, director().canvasToPixel(p)); }

void HeadlessEngine::up(Vec2 p, int id) { director().touchEnded(id, director().canvasToPixel(p)); }

void HeadlessEngine::cancel(int id) { director().touchCancelled(id); }

void HeadlessEngine::tap(Vec2 p) {
    down(p);
    frames(1);
    up(p);
}

void HeadlessEngine::drag(Vec2 from, Vec2 to, double seconds) {
    down(from);
    const long n = framesIn(seconds);
    for (long i = 1; i <= n; ++i) {
        frames(1);
        const float f = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
        move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    up(to);
}

void HeadlessEngine::key(KeyCode code) { director().keyReleased(code); }

void HeadlessEngine::background() {
    trace_.emit("lifecycle", {textField("op", "background")});
    if (impl_->app) impl_->app->onEnteredBackground();
}

void HeadlessEngine::foreground() {
    trace_.emit("lifecycle", {textField("op", "foreground")});
    if (impl_->app) impl_->app->onWillEnterForeground();
}

bool HeadlessEngine::storeSet(const std::string& key, int value) { return impl_->store.seed(key, value); }

StoreState HeadlessEngine::storeState() { return impl_->store.state(); }

Layer* HeadlessEngine::sceneLayer() const {
    const Scene* scene = director().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<Layer*>(scene->children().front().get());
}

std::string HeadlessEngine::runningSceneName() const {
    const Scene* scene = director().runningScene();
    return scene ? sceneName(*scene) : std::string();
}

std::string HeadlessEngine::treeJson() const {
    const Scene* scene = director().runningScene();
    if (!scene) return "null";
    std::string out;
    appendNodeJson(out, *scene);
    return out;
}

bool HeadlessEngine::shot(const std::string& pngPath) {
    if (!impl_->options.renderShot) return false;
    return impl_->options.renderShot(director(), director().framePixelSize(), pngPath);
}

bool HeadlessEngine::ended() const { return director().hasEnded(); }

}  // namespace engine::headless
