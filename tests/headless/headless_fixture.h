#pragma once
// A small fixture scene for the headless engine's own tests: a layer that records the
// touches and keys it is handed, and a helper that starts it the way the app's launch
// would (search path "res", the 1024 x 768 design resolution).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "tests/support/game_harness.h"

namespace headless_test {

struct SeenTouch {
    char phase = ' ';  // b(egan) m(oved) e(nded) c(ancelled)
    int id = 0;
    engine::Vec2 at;
};

class RecordingLayer : public engine::Layer {
public:
    static std::unique_ptr<RecordingLayer> create(std::string name) {
        auto layer = engine::create<RecordingLayer>();
        if (layer && !name.empty()) layer->setName(std::move(name));
        return layer;
    }
    bool init() override {
        if (!Layer::init()) return false;
        listenToTouches();
        listenToKeys();
        return true;
    }
    bool onTouchBegan(const engine::Touch& t) override {
        touches.push_back({'b', t.id, t.location});
        return true;
    }
    void onTouchMoved(const engine::Touch& t) override { touches.push_back({'m', t.id, t.location}); }
    void onTouchEnded(const engine::Touch& t) override { touches.push_back({'e', t.id, t.location}); }
    void onTouchCancelled(const engine::Touch& t) override { touches.push_back({'c', t.id, t.location}); }
    void onKeyReleased(engine::KeyCode key) override { keys.push_back(key); }

    std::vector<SeenTouch> touches;
    std::vector<engine::KeyCode> keys;
};

inline std::unique_ptr<engine::Scene> sceneWith(std::unique_ptr<engine::Layer> layer) {
    auto scene = engine::Scene::create();
    scene->add(std::move(layer));
    return scene;
}

inline std::unique_ptr<engine::Scene> recordingScene(const std::string& name) {
    return sceneWith(RecordingLayer::create(name));
}

// Does what the app's launch does for the canvas, then lets the scene start.
inline void start(engine::headless::HeadlessEngine& e, std::unique_ptr<engine::Scene> scene) {
    engine::files().addSearchPath("res");
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    engine::director().runWithScene(std::move(scene));
    e.frames(1);
}

// An assets root with res/ holding a few fixture files.
class FixtureAssets {
public:
    FixtureAssets() {
        std::filesystem::create_directories(dir_.path() / "res");
        write("burst.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>max_particles</key><integer>20</integer>"
              "<key>life</key><real>0.5</real></dict></plist>\n");
        write("Tap Button.mp3", "not really an mp3; the recording audio never decodes it");
    }
    void write(const std::string& name, const std::string& content) {
        std::ofstream(dir_.path() / "res" / name, std::ios::binary) << content;
    }
    std::string root() const { return dir_.str(); }

private:
    test_support::TempDir dir_;
};

}  // namespace headless_test
