#pragma once
// Test set-up shared by the SDL backend's tests: a fresh director and asset cache over
// a temporary directory, and every log line kept for checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/services.h"
#include "engine/sdl/software_render.h"
#include "tests/support/temp_dir.h"

namespace sdl_test {

using TempDir = test_support::TempDir;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::director().reset();
        engine::files().clear();
        engine::files().setRoot(dir_.str());
        engine::sdl::initDecoders();
        engine::assets().setDecoder(&engine::sdl::decoder());
        engine::assets().clearCache();
        engine::random().seed(1);
        engine::log().setSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::LogLevel_Error ? errors_ : infos_).push_back(line);
        });
    }
    void TearDown() override {
        engine::director().reset();
        engine::assets().clearCache();
        engine::files().clear();
        engine::files().setRoot(".");
        engine::log().setSink({});
    }

    // Design canvas 1024 x 768 on a window of the given pixels.
    void useCanvas(engine::Size pixels = {1024, 768}) {
        engine::director().setFramePixelSize(pixels);
        engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    }

    // Frames of 1/60 s, the overlays' clock included.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::director().tickOverlays(1.0f / 60.0f);
            engine::director().tick(1.0f / 60.0f);
        }
    }

    void tapCanvas(engine::Vec2 canvas, int id = 0) {
        const engine::Vec2 px = engine::director().canvasToPixel(canvas);
        engine::director().touchBegan(id, px);
        engine::director().touchEnded(id, px);
    }

    int errorsMentioning(const std::string& word) const {
        return static_cast<int>(std::count_if(errors_.begin(), errors_.end(),
                                              [&](const std::string& e) { return e.find(word) != std::string::npos; }));
    }

    TempDir dir_;
    std::vector<std::string> errors_;
    std::vector<std::string> infos_;
};

}  // namespace sdl_test
