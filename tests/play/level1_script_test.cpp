// tests/scripts/level1.txt through the real executable: launch to the level-complete
// popup of level 1, with its three pictures.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScriptRun;
using test_support::readWholeFile;
using test_support::traceField;

// The first node of the tree drawn from that picture file.
const test_json::Value* findPicture(const test_json::Value& node, const std::string& file) {
    // The node is tested before its children and each branch is searched to its end before the
    // next, so "first" means first in depth-first order.
    if (traceField(node, "file") == file) return &node;
    if (const test_json::Value* children = node.get("children"))
        for (const auto& child : children->items)
            if (const test_json::Value* found = findPicture(child, file)) return found;
    return nullptr;
}

TEST(Level1ScriptTest, PlaysFromLaunchToTheLevelCompletePopup) {
    // Without the built executable the test is skipped, not failed.
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no runner at " << HO_EXECUTABLE;
    // Lives to the end of the test, since the screenshots are read from this directory after the
    // run.
    test_support::TempDir dir;
    const ScriptRun run = test_support::runScriptFile(fs::path(HO_SCRIPTS) / "level1.txt", dir);
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> scenes;
    std::vector<std::string> scores;
    // Points into run.events, which outlives it. Should there be several tree events, the last one
    // counts.
    const test_json::Value* tree = nullptr;
    for (const auto& e : run.events) {
        const std::string ev = traceField(e, "ev");
        if (ev == "scene") scenes.push_back(traceField(e, "name"));
        if (ev == "state") scores.push_back(traceField(e, "Score"));
        if (ev == "tree") tree = e.get("root");
        // Any error event in the trace fails the test and shows its text.
        EXPECT_NE(ev, "error") << traceField(e, "text");
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "MainScreen", "LevelScreen", "PlayArea"}));
    // At the start, at the pause after five finds, and with all ten found.
    EXPECT_EQ(scores, (std::vector<std::string>{"0", "5", "10"}));

    ASSERT_NE(tree, nullptr);
    const test_json::Value* banner = findPicture(*tree, "Hb_PopupReady.png");
    ASSERT_NE(banner, nullptr);
    // Checked for null before the next line dereferences it.
    ASSERT_NE(banner->get("visible"), nullptr);
    EXPECT_TRUE(banner->get("visible")->boolean);
    EXPECT_EQ(traceField(*banner, "x"), "518");
    EXPECT_EQ(traceField(*banner, "y"), "406.5");

    for (const char* shot : {"level1_start", "level1_paused", "level1_complete"}) {
        const fs::path png = dir.path() / "shots" / (std::string(shot) + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of
        // 1.
        EXPECT_EQ(readWholeFile(png).substr(1, 3), "PNG");
    }
}

}  // namespace
