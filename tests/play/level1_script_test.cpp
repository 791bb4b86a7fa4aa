// tests/scripts/level1.txt through the real executable: launch to the level-complete
// popup of level 1, with its three pictures.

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

struct ScriptRun {
    int status = -1;
    std::vector<test_json::Value> events;
};

ScriptRun runLevel1(const test_support::TempDir& dir) {
    const fs::path out = dir.path() / "stdout.txt";
    std::vector<std::string> argv{HO_EXECUTABLE, "--headless", "--script", std::string(HO_SCRIPTS) + "/level1.txt",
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

std::string field(const test_json::Value& e, const char* key) {
    const test_json::Value* v = e.get(key);
    return v ? v->text : std::string();
}

// The first node of the tree drawn from that picture file.
const test_json::Value* findPicture(const test_json::Value& node, const std::string& file) {
    if (field(node, "file") == file) return &node;
    if (const test_json::Value* children = node.get("children"))
        for (const auto& child : children->items)
            if (const test_json::Value* found = findPicture(child, file)) return found;
    return nullptr;
}

TEST(Level1ScriptTest, PlaysFromLaunchToTheLevelCompletePopup) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no runner at " << HO_EXECUTABLE;
    test_support::TempDir dir;
    const ScriptRun run = runLevel1(dir);
    ASSERT_EQ(run.status, 0);

    std::vector<std::string> scenes;
    std::vector<std::string> scores;
    const test_json::Value* tree = nullptr;
    for (const auto& e : run.events) {
        const std::string ev = field(e, "ev");
        if (ev == "scene") scenes.push_back(field(e, "name"));
        if (ev == "state") scores.push_back(field(e, "Score"));
        if (ev == "tree") tree = e.get("root");
        EXPECT_NE(ev, "error") << field(e, "text");
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "MainScreen", "LevelScreen", "PlayArea"}));
    // At the start, at the pause after five finds, and with all ten found.
    EXPECT_EQ(scores, (std::vector<std::string>{"0", "5", "10"}));

    ASSERT_NE(tree, nullptr);
    const test_json::Value* banner = findPicture(*tree, "Hb_PopupReady.png");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->get("visible"), nullptr);
    EXPECT_TRUE(banner->get("visible")->boolean);
    EXPECT_EQ(field(*banner, "x"), "518");
    EXPECT_EQ(field(*banner, "y"), "406.5");

    for (const char* shot : {"level1_start", "level1_paused", "level1_complete"}) {
        const fs::path png = dir.path() / "shots" / (std::string(shot) + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        EXPECT_EQ(readFile(png).substr(1, 3), "PNG");
    }
}

}  // namespace
