// tests/scripts/puzzle1.txt through the real executable: launch, level 1, its puzzle
// finished, and the level map with level 2 open, with the puzzle's three pictures.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/headless/json_reader.h"
#include "tests/support/game_harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string field(const test_json::Value& e, const char* key) {
    const test_json::Value* v = e.get(key);
    return v ? v->text : std::string();
}

struct ScriptRun {
    int status = -1;
    std::vector<test_json::Value> events;
};

ScriptRun runScript(const test_support::TempDir& dir, const std::string& script) {
    const fs::path out = dir.path() / "stdout.txt";
    std::vector<std::string> argv{HO_EXECUTABLE, "--headless", "--script", std::string(HO_SCRIPTS) + "/" + script,
                                  "--assets", HO_RES_ROOT, "--data-dir", (dir.path() / "data").string(),
                                  "--shots", (dir.path() / "shots").string()};
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ScriptRun r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, HO_EXECUTABLE, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    std::istringstream lines(readFile(out));
    for (std::string line; std::getline(lines, line);) {
        auto v = test_json::parse(line);
        EXPECT_TRUE(v.has_value()) << "not a trace line: " << line;
        if (v) r.events.push_back(std::move(*v));
    }
    return r;
}

// Every node of the tree drawn from that picture file, in drawing order.
void findPictures(const test_json::Value& node, const std::string& file, std::vector<const test_json::Value*>& out) {
    if (field(node, "file") == file) out.push_back(&node);
    if (const test_json::Value* children = node.get("children"))
        for (const auto& child : children->items) findPictures(child, file, out);
}

TEST(Puzzle1ScriptTest, FinishesLevelOneAndItsPuzzleAndOpensLevelTwo) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no runner at " << HO_EXECUTABLE;
    test_support::TempDir dir;
    const ScriptRun run = runScript(dir, "puzzle1.txt");
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> scenes, progress, writes;
    const test_json::Value* tree = nullptr;
    for (const auto& e : run.events) {
        const std::string ev = field(e, "ev");
        if (ev == "scene") scenes.push_back(field(e, "name"));
        if (ev == "state") progress.push_back(field(e, "scene") + ":" + field(e, "CompleteLevel"));
        if (ev == "store") writes.push_back(field(e, "op") + field(e, "value"));
        if (ev == "tree") tree = e.get("root");
        EXPECT_NE(ev, "error") << field(e, "text");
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
        EXPECT_EQ(field(*button[0], "opacity"), open ? "255" : "150") << level;
    }

    for (const char* shot : {"puzzle1_preview", "puzzle1_dragging", "puzzle1_complete", "puzzle1_map_level2_open"}) {
        const fs::path png = dir.path() / "shots" / (std::string(shot) + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        EXPECT_EQ(readFile(png).substr(1, 3), "PNG");
    }
}

}  // namespace
