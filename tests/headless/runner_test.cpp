/*
 * Feeds script text to a ScriptRunner on a real HeadlessEngine and checks the exit status, the
 * error text, the frames run, the input a layer received and the trace it wrote. A test usually
 * calls start(), which puts a scene up and runs one frame, then run(), and then reads the output
 * back through trace() or ofKind(). The engine and both output streams live as long as the test,
 * so a second run() carries on from the first and adds to its output. That first frame is part of
 * every frame count compared after start().
 */
#include "engine/headless/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_fixture.h"
#include "json_reader.h"

namespace headless_test {
namespace {

using engine::headless::HeadlessEngine;
using engine::headless::HeadlessOptions;
using engine::headless::RunnerOptions;
using engine::headless::ScriptRunner;

// Ends the game on the back key, as the quit button does.
class QuittingLayer : public RecordingLayer {
public:
    // Records the key through the base class before ending the game, so it is noted like any
    // other.
    void onKeyReleased(engine::KeyCode key) override {
        RecordingLayer::onKeyReleased(key);
        if (key == engine::KeyCode::KeyCode_Back) engine::director().end();
    }
};

// A newline at the end of the text gives no extra empty line, so trace() is not handed a blank one
// to parse.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        HeadlessOptions o;
        o.assetsRoot = assets_.root();
        engine_ = std::make_unique<HeadlessEngine>(o);
    }

    int run(const std::string& script, RunnerOptions options = {}) {
        std::istringstream in(script);
        ScriptRunner runner(*engine_, std::move(options), out_, err_);
        return runner.run(in);
    }
    // Every output line as JSON; fails the test on a line that is not an event.
    std::vector<test_json::Value> trace() {
        std::vector<test_json::Value> out;
        for (const std::string& line : lines(out_.str())) {
            auto v = test_json::parse(line);
            EXPECT_TRUE(v.has_value()) << line;
            if (!v) continue;
            EXPECT_EQ(v->keys().size() >= 2 ? v->keys()[0] + "," + v->keys()[1] : "", "t,ev") << line;
            out.push_back(*v);
        }
        return out;
    }
    std::vector<test_json::Value> ofKind(const std::string& ev) {
        std::vector<test_json::Value> out;
        for (auto& v : trace())
            if (v.get("ev")->text == ev) out.push_back(v);
        return out;
    }

    // Declared before engine_, so the directory exists when the engine is built and is removed
    // only after the engine is gone.
    FixtureAssets assets_;
    std::unique_ptr<HeadlessEngine> engine_;
    std::ostringstream out_, err_;
};

TEST_F(ScriptRunnerTest, RunsEachCommandAndWritesOnlyTraceLines) {
    start(*engine_, recordingScene("Fixture"));
    RunnerOptions options;
    // Supplies the game's own fields for the state event, which are expected after t, ev and scene
    // in the order given here.
    options.state = [] {
        return std::vector<engine::headless::TraceField>{engine::headless::intField("WhichLevel", 3),
                                                         engine::headless::boolField("isMusic", true)};
    };
    const std::string script =
        "# a fixture run\n"
        "\n"
        "frames 2\n"
        "wait 0.5\n"
        "down 10 20 1\n"
        "move 30 40 1\n"
        "up 50 60 1\n"
        "down 70 80\n"
        "cancel\n"
        "tap 100 200\n"
        "drag 0 0 60 60 0.05\n"
        "key back\n"
        "key escape\n"
        "key space\n"
        "store CompleteLevel 9\n"
        "state\n"
        "tree\n"
        "quit\n"
        "frames 100\n";
    EXPECT_EQ(run(script, options), 0);
    EXPECT_EQ(err_.str(), "");
    // 1 to start, 2, 30, tap 1, drag 3; nothing after quit.
    EXPECT_EQ(engine_->frameCount(), 37);

    auto* layer = engine_->layerAs<RecordingLayer>();
    std::string phases;
    for (const SeenTouch& t : layer->touches) phases += t.phase;
    // By command: down, move and up give "bme", down and cancel "bc", tap "be", and the drag
    // "bmmme". Its 0.05 seconds are 3 frames, with one move in each.
    EXPECT_EQ(phases, "bmebcbebmmme");
    EXPECT_EQ(layer->touches[0].id, 1);
    // "back" and "escape" arrive as the same key, and "space" as the catch-all.
    ASSERT_EQ(layer->keys.size(), 3u);
    EXPECT_EQ(layer->keys[0], engine::KeyCode::KeyCode_Back);
    EXPECT_EQ(layer->keys[1], engine::KeyCode::KeyCode_Back);
    EXPECT_EQ(layer->keys[2], engine::KeyCode::KeyCode_Other);
    EXPECT_EQ(engine::store().getInteger("CompleteLevel"), 9);

    const auto state = ofKind("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].keys(), (std::vector<std::string>{"t", "ev", "scene", "WhichLevel", "isMusic"}));
    // Half a second took 30 frames, so a frame is 1/60 s, and 37 / 60 = 0.6167 is written with
    // three decimals.
    EXPECT_EQ(state[0].get("t")->text, "0.617");
    EXPECT_EQ(state[0].get("scene")->text, "Fixture");
    EXPECT_EQ(state[0].get("WhichLevel")->text, "3");
    const auto tree = ofKind("tree");
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].get("root")->get("type")->text, "Scene");
    EXPECT_EQ(tree[0].get("root")->get("children")->items.at(0).get("name")->text, "Fixture");
    ASSERT_EQ(ofKind("store").size(), 2u);
    EXPECT_EQ(ofKind("store")[0].get("by")->text, "script");
}

TEST_F(ScriptRunnerTest, EventsFromBeforeTheRunAreWrittenFirst) {
    engine::log().info("before the runner");
    start(*engine_, recordingScene("Fixture"));
    EXPECT_EQ(run("state\n"), 0);
    // The log line and the scene change both happen before run() creates the runner, so the engine
    // has to hold its events until one is there to write them.
    const auto all = trace();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].get("ev")->text, "log");
    EXPECT_EQ(all[1].get("ev")->text, "scene");
    EXPECT_EQ(all[2].get("ev")->text, "state");
    EXPECT_EQ(all[2].keys(), (std::vector<std::string>{"t", "ev", "scene"}));
}

TEST_F(ScriptRunnerTest, ABadLineStopsTheRunWithItsNumber) {
    struct Case {
        const char* script;
        const char* error;
        long framesRun;
    };
    const Case cases[] = {
        {"frames 1\n\n# comment\njump\nframes 5\n", "line 4: unknown command 'jump'\n", 1},
        {"wait abc\n", "line 1: wait: seconds 'abc' is not a finite number\n", 0},
        {"frames 2\r\ntap 1\r\n", "line 2: tap: takes 2 arguments (X Y), got 1 argument\n", 2},
        {"frames 3\nstore CompleteLevel x\n", "line 2: store: value 'x' is not a 32-bit integer\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        engine_.reset();
        HeadlessOptions o;
        o.assetsRoot = assets_.root();
        // A new engine for each row starts the frame count from zero again.
        engine_ = std::make_unique<HeadlessEngine>(o);
        start(*engine_, recordingScene("Fixture"));
        out_.str("");
        // Without this the exact comparison below would also see the previous row's message.
        err_.str("");
        EXPECT_EQ(run(c.script), 2);
        EXPECT_EQ(err_.str(), c.error);
        EXPECT_EQ(engine_->frameCount(), 1 + c.framesRun);
        trace();  // what ran before the bad line is still well-formed
    }
}

TEST_F(ScriptRunnerTest, TheGameEndingItselfEndsTheRunAfterTheEndEvent) {
    start(*engine_, sceneWith(engine::create<QuittingLayer>()));
    EXPECT_EQ(run("frames 1\nkey back\nstate\nframes 10\n"), 0);
    const auto all = trace();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().get("ev")->text, "end");
    EXPECT_TRUE(ofKind("state").empty());
    // One frame from start() and one from the script: neither the key nor the commands after it
    // add any.
    EXPECT_EQ(engine_->frameCount(), 2);
}

TEST_F(ScriptRunnerTest, TheEndOfTheScriptIsStatusZero) {
    start(*engine_, recordingScene("Fixture"));
    EXPECT_EQ(run("frames 3"), 0);  // no newline at the end
    EXPECT_EQ(run(""), 0);
    // 1 + 3 frames; the empty script adds none.
    EXPECT_EQ(engine_->frameCount(), 4);
}

TEST_F(ScriptRunnerTest, TheStoreLinesAtTheTopRunBeforeTheLaunch) {
    struct Case {
        const char* script;
        int storedAtLaunch;  // "K" as the launch reads it
        int status;
    };
    // In the first row K is set to 5 and then 6, with the comment and the blank line not ending
    // the opening block. "frames 2" is the first other command, so the launch happens there and
    // reads 6; the 9 comes after it.
    const Case cases[] = {
        {"store K 5\n# a comment\n\nstore K 6\nframes 2\nstore K 9\n", 6, 0},
        {"store K 5\n", 5, 0},               // launched at the end of the script
        {"", 0, 0},                           // and of an empty one
        {"frames 1\nstore K 5\n", 0, 0},     // a later store line is too late
        {"store K 5\nbogus\nstore K 7\n", 5, 2},  // a bad line launches, then stops
    };
    for (const Case& c : cases) {
        // The row with the empty script expects 0 although earlier rows stored K, so each row
        // needs a new engine with an empty store.
        engine_ = std::make_unique<HeadlessEngine>(HeadlessOptions{});
        int launches = 0;
        // Starts at -1 so that a launch that read 0 differs from one that did not happen.
        int stored = -1;
        RunnerOptions options;
        options.launch = [&] {
            ++launches;
            stored = engine::store().getInteger("K");
        };
        EXPECT_EQ(run(c.script, options), c.status) << c.script;
        EXPECT_EQ(launches, 1) << c.script;
        EXPECT_EQ(stored, c.storedAtLaunch) << c.script;
    }
}

}  // namespace
}  // namespace headless_test
