// The whole game loop as a headless run of the real executable (tests/scripts/
// whole_loop.txt): every scene switch, sound, store write and advert call, in order.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScriptRun;
using test_support::traceField;
using Story = std::vector<std::string>;

// The trace told as a story: scenes, sounds, store writes and advert calls. The
// praise voice is drawn at random, so its clips and their stops are left out.
Story storyOf(const std::vector<test_json::Value>& events) {
    Story s;
    for (const auto& e : events) {
        const std::string ev = traceField(e, "ev");
        const std::string op = traceField(e, "op");
        if (ev == "scene") {
            s.push_back("scene " + traceField(e, "name"));
        } else if (ev == "store") {
            s.push_back(op == "set" ? "store " + traceField(e, "key") + "=" + traceField(e, "value") : "store " + op);
        } else if (ev == "ads" && op != "callback") {
            s.push_back("ads " + op + (e.has("placement") ? " " + traceField(e, "placement") : ""));
        } else if (ev == "sound") {
            if (op == "music") s.push_back("music " + traceField(e, "file"));
            if (op == "effect" && traceField(e, "file").rfind("appriciate", 0) != 0)
                s.push_back("effect " + traceField(e, "file"));
            if (op == "volume")
                s.push_back(e.has("music") ? "music volume " + traceField(e, "music")
                                           : "effects volume " + traceField(e, "effects"));
        } else if (ev == "end") {
            s.push_back("end");
        }
    }
    return s;
}

void append(Story& s, std::initializer_list<const char*> more) {
    for (const char* m : more) s.emplace_back(m);
}

TEST(WholeLoop, LaunchToQuitTellsTheWholeStoryInOrder) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no executable at " << HO_EXECUTABLE;
    test_support::TempDir dir;
    const ScriptRun run = test_support::runScriptFile(fs::path(HO_SCRIPTS) / "whole_loop.txt", dir);
    ASSERT_EQ(run.status, 0) << run.err;

    Story expected;
    append(expected, {"ads init", "scene SplashScreen",
                      // The menu: the "home" request, the music once, the volumes.
                      "ads cache home", "ads show home", "ads available home", "ads listener",
                      "music BackgroundSound.mp3", "effects volume 1", "music volume 1", "scene MainScreen",
                      // Play, and the map's "gameover" request 1.5 s in.
                      "effect Tap Button.mp3", "scene LevelScreen", "ads cache gameover", "ads show gameover",
                      "ads available gameover", "ads listener", "scene PlayArea"});
    // Each find keeps its sticker for the album at once: one more bit, flushed.
    for (int i = 0; i < 10; ++i) {
        expected.emplace_back("effect ObjectTap.mp3");
        expected.push_back("store Album1=" + std::to_string((2 << i) - 1));
        expected.emplace_back("store flush");
    }
    // The level-complete popup's Play fades into the puzzle without a sound.
    expected.emplace_back("scene PuzzleView");
    for (int i = 0; i < 5; ++i) expected.emplace_back("effect Tap Button.mp3");  // each piece picked up
    append(expected, {"store CompleteLevel=1", "store flush", "effect Tap Button.mp3",
                      // Back on the map, left within 1.5 s: no "gameover" this time.
                      "scene LevelScreen", "ads cache home", "ads show home", "ads available home", "ads listener",
                      "effects volume 1", "music volume 1", "scene MainScreen",
                      // Sound off (tap first), then on (no tap).
                      "effect Tap Button.mp3", "music volume 0", "effects volume 0", "music volume 1",
                      "effects volume 1", "end"});
    EXPECT_EQ(storyOf(run.events), expected);

    // The map after the puzzle: level 2 open (opacity 255, lock hidden), level 3 locked.
    const test_json::Value* tree = nullptr;
    for (const auto& e : run.events)
        if (traceField(e, "ev") == "tree") tree = e.get("root");
    ASSERT_NE(tree, nullptr);
    std::vector<const test_json::Value*> sprites;
    const auto walk = [&](const auto& self, const test_json::Value& node) -> void {
        if (traceField(node, "type") == "Sprite") sprites.push_back(&node);
        if (const auto* children = node.get("children"))
            for (const auto& c : children->items) self(self, c);
    };
    walk(walk, *tree);
    const auto opacityOf = [&](const std::string& file) {
        for (const auto* s : sprites)
            if (traceField(*s, "file") == file) return traceField(*s, "opacity");
        return std::string("missing");
    };
    EXPECT_EQ(opacityOf("LevelSub1.png"), "255");
    EXPECT_EQ(opacityOf("LevelSub2.png"), "255");
    EXPECT_EQ(opacityOf("LevelSub3.png"), "150");

    for (const char* shot : {"menu", "map_page", "map_levels", "map_level2_open", "quit_popup"})
        EXPECT_TRUE(fs::exists(dir.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
