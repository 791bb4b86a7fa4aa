// The window's session recorder: what it writes replays exactly, and a crash leaves
// the recording up to the crash.

#include "host/session_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/headless/runner.h"
#include "game/game_app.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vec2;
using engine::headless::HeadlessEngine;
using engine::headless::HeadlessOptions;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What reaches the game in one frame of a window: window pixels, origin top left.
struct WindowInput {
    enum class Kind { Down, Move, Up, Cancel, Back, Background, Foreground } kind;
    Vec2 pixel{};
    int id = 0;
};
struct WindowFrame {
    int frame;  // the input comes before this frame is stepped
    std::vector<WindowInput> input;
};

// A surface that is not the canvas's size, so every point goes through the pixel
// mapping both ways. Menu, map, level 1, a find, a two-finger drag, a trip to the
// background (which cancels the touch held), another find, the back key (to the map).
constexpr float kW = 1280;
constexpr float kH = 960;
Vec2 px(float canvasX, float canvasY) {
    return {std::round(canvasX * kW / 1024.0f), std::round(kH - canvasY * kH / 768.0f)};
}
using K = WindowInput::Kind;
const std::vector<WindowFrame> kSession = {
    {96, {{K::Down, px(767, 255)}}},
    {97, {{K::Up, px(767, 255)}}},
    {230, {{K::Down, px(512, 384)}, {K::Up, px(512, 384)}}},
    {243, {{K::Down, px(295, 509.5)}}},
    {244, {{K::Up, px(295, 509.5)}}},
    {365, {{K::Down, px(219.5, 189)}, {K::Up, px(219.5, 189)}}},
    {400, {{K::Down, px(600, 600), 1}, {K::Down, px(610, 300), 2}}},
    {401, {{K::Move, px(620, 590), 1}}},
    {403, {{K::Move, px(700, 500), 1}, {K::Up, px(610, 300), 2}}},
    {410, {{K::Cancel, {}, 1}, {K::Background}}},
    {470, {{K::Foreground}}},
    {600, {{K::Down, px(812, 198.5)}, {K::Up, px(812, 198.5)}}},
    {700, {{K::Back}}},
    {760, {}},
};

HeadlessOptions optionsFor(const test_support::TempDir& data) {
    HeadlessOptions o;
    o.windowPixels = {kW, kH};
    o.assetsRoot = HO_RES_ROOT;
    o.dataDir = data.str();
    o.seed = 77;
    return o;
}

// Plays kSession the way the window loop does (input recorded, then handed to the
// director; the frame stepped, then counted) and returns the trace.
std::vector<std::string> playRecorded(SessionRecorder& recorder) {
    test_support::TempDir data;
    resetGlobals();
    HeadlessEngine engine(optionsFor(data));
    GameApp app;
    RecordingStart start;
    start.seed = 77;
    start.windowWidth = static_cast<int>(kW);
    start.windowHeight = static_cast<int>(kH);
    start.storeValues = {{"CompleteLevel", 2}};
    recorder.start(start);
    // The store as the window found it, before the game launched.
    engine.storeSet("CompleteLevel", 2);
    engine.launch(app);
    engine::Director& d = engine::director();
    int frame = 0;
    for (const WindowFrame& f : kSession) {
        for (; frame < f.frame; ++frame) {
            engine.frames(1);
            recorder.frameStepped();
        }
        for (const WindowInput& in : f.input) {
            switch (in.kind) {
                case K::Down: recorder.touchBegan(in.id, d.pixelToCanvas(in.pixel)); d.touchBegan(in.id, in.pixel); break;
                case K::Move: recorder.touchMoved(in.id, d.pixelToCanvas(in.pixel)); d.touchMoved(in.id, in.pixel); break;
                case K::Up: recorder.touchEnded(in.id, d.pixelToCanvas(in.pixel)); d.touchEnded(in.id, in.pixel); break;
                case K::Cancel: recorder.touchCancelled(in.id); d.touchCancelled(in.id); break;
                case K::Back: recorder.keyReleased(true); d.keyReleased(engine::KeyCode::KeyCode_Back); break;
                case K::Background: recorder.background(); engine.background(); break;
                case K::Foreground: recorder.foreground(); engine.foreground(); break;
            }
        }
    }
    recorder.finish();
    std::vector<std::string> trace;
    for (const auto& e : engine.trace().events()) trace.push_back(e.toJson());
    return trace;
}

std::vector<std::string> replay(const std::string& scriptPath) {
    test_support::TempDir data;
    resetGlobals();
    HeadlessEngine engine(optionsFor(data));
    GameApp app;
    std::ostringstream out;
    std::ostringstream err;
    {
        engine::headless::RunnerOptions options;
        options.launch = [&] { engine.launch(app); };
        engine::headless::ScriptRunner runner(engine, options, out, err);
        std::ifstream script(scriptPath);
        EXPECT_EQ(runner.run(script), 0) << err.str();
    }
    return linesOf(out.str());
}

TEST(SessionRecorder, TheRecordingReplaysTheSameTraceFrameForFrame) {
    test_support::TempDir dir;
    const std::string path = (dir.path() / "session.txt").string();
    SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, error)) << error;
    const std::vector<std::string> live = playRecorded(recorder);

    // The session did what it set out to: two finds, then back to the map.
    std::string story;
    for (const std::string& e : live) {
        if (e.find("\"ObjectTap.mp3\"") != std::string::npos) story += "find ";
        const std::string scene = "\"ev\":\"scene\",\"name\":\"";
        if (const auto at = e.find(scene); at != std::string::npos) {
            const auto name = at + scene.size();
            story += e.substr(name, e.find('"', name) - name) + " ";
        }
    }
    EXPECT_EQ(story, "SplashScreen MainScreen LevelScreen PlayArea find find LevelScreen ");

    std::vector<std::string> replayed = replay(path);
    // The replay's last word is its state line; the live run has none.
    ASSERT_FALSE(replayed.empty());
    EXPECT_NE(replayed.back().find("\"ev\":\"state\""), std::string::npos) << replayed.back();
    replayed.pop_back();
    // Same events at the same virtual times, from the store seeding to the last sound.
    EXPECT_EQ(replayed, live) << readFile(path);
}

TEST(SessionRecorder, ACrashLeavesTheRecordingUpToIt) {
    test_support::TempDir dir;
    const std::string path = (dir.path() / "session.txt").string();
    for (const int sig : {SIGABRT, SIGSEGV}) {
        EXPECT_EXIT(
            {
                SessionRecorder recorder;
                std::string error;
                if (!recorder.open(path, error)) std::_Exit(3);
                recorder.start({});
                for (int i = 0; i < 5; ++i) recorder.frameStepped();
                recorder.touchBegan(0, {10.5f, 20.25f});
                for (int i = 0; i < 7; ++i) recorder.frameStepped();
                std::raise(sig);
            },
            ::testing::KilledBySignal(sig), "");
        const std::vector<std::string> lines = linesOf(readFile(path));
        ASSERT_GE(lines.size(), 4u) << readFile(path);
        const std::vector<std::string> tail(lines.end() - 4, lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"frames 5", "down 10.5 20.25", "frames 7",
                                                   "# the game stopped here on signal " + std::to_string(sig)}));
    }
}

}  // namespace
