/*
 * Resets the engine's shared director and services around each test, and turns what the engine
 * logs or draws into plain vectors a test can compare. Setting up installs a log sink that appends
 * to the fixture's own line list, which errors() later filters. start() hands a scene to the
 * director and frames() then drives it by hand, tick by tick. The drawing recorder stands apart
 * from the fixture and needs no director.
 */
#pragma once
// Shared by the engine's unit tests: a fixture that gives every test a fresh director
// and fresh services, a log that keeps its lines, and a render sink that records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/render_sink.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

// One tick at 60 frames a second, so 30 ticks make half a second of engine time.
inline constexpr float kFrame = 1.0f / 60.0f;

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    // Runs both before and after each test, so nothing a test sets on the director or the services
    // carries over to the next one.
    void resetAll() {
        engine::director().reset();
        engine::files().clear();
        engine::files().setRoot(".");
        engine::assets().setDecoder(nullptr);
        engine::assets().clearCache();
        // A fixed seed makes random draws repeat from run to run.
        engine::random().seed(1);
        lines_.clear();
        engine::log().setSink([this](engine::LogLevel level, const std::string& text) {
            lines_.push_back({level, text});
        });
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : lines_)
            if (l.level == engine::LogLevel::LogLevel_Error) out.push_back(l.text);
        return out;
    }

    // Runs scene and lets the first frame switch to it.
    engine::Scene* start(std::unique_ptr<engine::Scene> scene) {
        // Taken before ownership moves to the director, since scene is empty after the move.
        engine::Scene* raw = scene.get();
        engine::director().runWithScene(std::move(scene));
        engine::director().tick(kFrame);
        return raw;
    }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::director().tick(dt);
    }

    std::vector<LogLine> lines_;
};

// A sprite of a given size without any picture file behind it.
inline std::unique_ptr<engine::Sprite> boxSprite(engine::Size size,
                                                 const std::string& picture = "no-such-picture.png") {
    auto s = engine::Sprite::create(picture);
    s->setContentSize(size);
    return s;
}

class RecordingSink : public engine::RenderSink {
public:
    struct Picture {
        std::string name;
        engine::Size size;
        engine::Affine world;
        bool flipX = false;
        float opacity = 0.0f;
        bool placeholder = false;
    };

    void drawPicture(const std::string& picture, engine::Size size, const engine::Affine& world, bool flipX,
                     float opacity, bool placeholder) override {
        // The braces fill Picture by position, so the arguments must stay in the order of its
        // fields.
        pictures.push_back({picture, size, world, flipX, opacity, placeholder});
        order.push_back(picture);
    }
    void drawLabel(const engine::Label& label, const engine::Affine&, float) override {
        order.push_back("label:" + label.text());
    }
    void drawParticles(const engine::ParticleSystem&, const engine::Affine&, float) override {
        order.push_back("particles");
    }
    void drawBlackOverlay(float opacity) override {
        overlays.push_back(opacity);
        order.push_back("black");
    }

    std::vector<Picture> pictures;
    std::vector<float> overlays;
    // One entry per draw call of whatever kind, in call order, so a test can check what lies over
    // what across kinds; the two typed lists above cannot show that.
    std::vector<std::string> order;
};

using ScratchDir = test_support::TempDir;

}  // namespace engine_test
