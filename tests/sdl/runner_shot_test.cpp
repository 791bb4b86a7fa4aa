// The script runner's `shot` with the software renderer the executable gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/headless/headless_engine.h"
#include "engine/headless/runner.h"
#include "engine/sdl/software_render.h"
#include "tests/headless/headless_fixture.h"

namespace {

using engine::headless::HeadlessEngine;
using engine::headless::HeadlessOptions;
using engine::headless::RunnerOptions;
using engine::headless::ScriptRunner;

// Runs scripts through a real headless engine whose `shot` command draws with the SDL software
// renderer, so the tests can check the PNG files on disk and the event trace the runner writes.
class RunnerShotTest : public ::testing::Test {
protected:
    RunnerShotTest() {
        HeadlessOptions o;
        o.assetsRoot = assets_.root();
        // The decoders are initialised before the engine is built with one of them.
        engine::sdl::initDecoders();
        o.decoder = &engine::sdl::decoder();
        o.renderShot = engine::sdl::keptFrameShots();
        engine_ = std::make_unique<HeadlessEngine>(o);
        headless_test::start(*engine_, headless_test::recordingScene("Fixture"));
    }

    int run(const std::string& script, const std::filesystem::path& shotsDir) {
        RunnerOptions options;
        options.shotsDir = shotsDir.string();
        std::istringstream in(script);
        ScriptRunner runner(*engine_, std::move(options), out_, err_);
        return runner.run(in);
    }

    // Members are destroyed in reverse order, so the engine goes before the assets whose root it
    // was given.
    headless_test::FixtureAssets assets_;
    std::unique_ptr<HeadlessEngine> engine_;
    std::ostringstream out_, err_;
};

TEST_F(RunnerShotTest, ShotWritesAPngIntoTheShotsDirectory) {
    test_support::TempDir shots;
    // Neither `new` nor `dir` exists yet, so the shot has to create both levels.
    EXPECT_EQ(run("shot first\n", shots.path() / "new" / "dir"), 0);
    const auto png = shots.path() / "new" / "dir" / "first.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << out_.str();
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with a non-letter byte, and the letters follow at offsets 1 to 3.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(RunnerShotTest, AShotThatCannotBeWrittenIsAnErrorEventAndTheRunGoesOn) {
    test_support::TempDir shots;
    // The temporary stream closes at the end of this statement. A regular file now stands where
    // the shots directory should be, so nothing can be written under it.
    std::ofstream(shots.path() / "file") << "in the way";
    EXPECT_EQ(run("shot blocked\nframes 1\n", shots.path() / "file"), 0);
    // The one error line of the trace names the shot.
    std::istringstream lines(out_.str());
    int errors = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"ev\":\"error\"") == std::string::npos) continue;
        ++errors;
        EXPECT_NE(line.find("blocked"), std::string::npos) << line;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_NE(err_.str().find("blocked"), std::string::npos);
    // The `frames 1` line follows the failing shot, so its frame is counted only if the script
    // carried on.
    EXPECT_EQ(engine_->frameCount(), 2);
}

}  // namespace
