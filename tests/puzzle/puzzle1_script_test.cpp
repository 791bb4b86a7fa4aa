// tests/scripts/puzzle1.txt through the real executable: launch, level 1, its puzzle
// finished, and the level map with level 2 open, with the puzzle's three pictures.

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

// Every node of the tree drawn from that picture file, in drawing order.
void findPictures(const test_json::Value& node, const std::string& file, std::vector<const test_json::Value*>& out) {
    if (traceField(node, "file") == file) out.push_back(&node);
    if (const test_json::Value* children = node.get("children"))
        for (const auto& child : children->items) findPictures(child, file, out);
}

TEST(Puzzle1ScriptTest, FinishesLevelOneAndItsPuzzleAndOpensLevelTwo) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no runner at " << HO_EXECUTABLE;
    test_support::TempDir dir;
    const ScriptRun run = test_support::runScriptFile(fs::path(HO_SCRIPTS) / "puzzle1.txt", dir);
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> scenes, progress, writes;
    bool afterAlbum = false;
    const test_json::Value* tree = nullptr;
    for (const auto& e : run.events) {
        const std::string ev = traceField(e, "ev");
        if (ev == "scene") scenes.push_back(traceField(e, "name"));
        if (ev == "state") progress.push_back(traceField(e, "scene") + ":" + traceField(e, "CompleteLevel"));
        // The level's finds write the album (a set and its flush each); the puzzle writes
        // only the progress.
        if (ev == "store") {
            const bool album = traceField(e, "key").rfind("Album", 0) == 0;
            if (!album && !(traceField(e, "op") == "flush" && afterAlbum))
                writes.push_back(traceField(e, "op") + traceField(e, "value"));
            afterAlbum = album;
        }
        if (ev == "tree") tree = e.get("root");
        EXPECT_NE(ev, "error") << traceField(e, "text");
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "MainScreen", "LevelScreen", "PlayArea", "PuzzleView",
                                                "LevelScreen"}));
    // At the preview, at the completion popup, and on the map afterwards.
    EXPECT_EQ(progress, (std::vector<std::string>{"PuzzleView:0", "PuzzleView:1", "LevelScreen:1"}));
    EXPECT_EQ(writes, (std::vector<std::string>{"set1", "flush"}));

    // The map's level view: levels 1 and 2 open and unlocked, level 3 still locked.
    ASSERT_NE(tree, nullptr);
    for (const auto& [level, open] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        std::vector<const test_json::Value*> button;
        findPictures(*tree, "LevelSub" + std::to_string(level) + ".png", button);
        ASSERT_EQ(button.size(), 1u) << level;
        EXPECT_EQ(traceField(*button[0], "opacity"), open ? "255" : "150") << level;
    }

    for (const char* shot : {"puzzle1_preview", "puzzle1_dragging", "puzzle1_complete", "puzzle1_map_level2_open"}) {
        const fs::path png = dir.path() / "shots" / (std::string(shot) + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        EXPECT_EQ(readWholeFile(png).substr(1, 3), "PNG");
    }
}

}  // namespace
