// The game's one store write when the data directory cannot take it (read-only, or a
// full disk): an error line, the game plays on to the map, and the next process reads
// the value stored before, from a file that was not touched.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/reliability/game_process.h"
#include "tests/reliability/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameRun;
using reliability::runGame;

const std::string kLoop = std::string(HO_RELIABILITY_DIR) + "/scripts/loop_to_map.txt";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hasStoreError(const GameRun& run) {
    for (const auto& line : run.events("error"))
        if (line.find("store: flush failed") != std::string::npos) return true;
    return false;
}

class ProgressFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = work.path() / "data";
        fs::create_directories(data);
        fs::permissions(work.path(), fs::perms::all, fs::perm_options::add);
        // A run before this one stored progress 0 (a fresh install that has flushed once).
        const std::string seed = reliability::writeScript(work.str(), "seed.txt", "store CompleteLevel 0\n");
        const GameRun first = runGame(seed, data.string(), "", work.str());
        ASSERT_EQ(first.status, 0) << first.errors;
        before = readBytes(data / "store.dat");
        ASSERT_FALSE(before.empty());
    }

    // The whole loop with the data directory as the fault left it. As root the
    // unprivileged run is the user nobody's, from a copy of the game in the scratch
    // folder (nobody may not reach the build or the checkout).
    void playAndCheck(bool unprivileged) {
        std::string exe = HO_EXECUTABLE, loop = kLoop;
        if (unprivileged && geteuid() == 0) {
            std::string why;
            exe = reliability::copyForOtherUsers(work.path() / "game", {kLoop}, why);
            if (exe.empty()) GTEST_SKIP() << why;
            loop = (work.path() / "game" / fs::path(kLoop).filename()).string();
        }
        const GameRun run = runGame(loop, data.string(), "", work.str(), unprivileged, exe);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(hasStoreError(run)) << "the failed flush is reported";
        const std::vector<std::string> scenes = run.scenes();
        ASSERT_GE(scenes.size(), 2u);
        EXPECT_EQ(scenes[scenes.size() - 2], "PuzzleView");
        EXPECT_EQ(scenes.back(), "LevelScreen") << "the game went on to the map";
        EXPECT_NE(run.lastState().find("\"CompleteLevel\":1"), std::string::npos)
            << "in this process the level counts as done: " << run.lastState();
        EXPECT_EQ(readBytes(data / "store.dat"), before) << "the stored file is untouched";
    }

    void checkNextProcess() {
        const std::string state = reliability::writeScript(work.str(), "state.txt", "state\n");
        const GameRun next = runGame(state, data.string(), "", work.str());
        ASSERT_EQ(next.status, 0) << next.errors;
        EXPECT_NE(next.lastState().find("\"CompleteLevel\":0"), std::string::npos) << next.lastState();
        EXPECT_TRUE(next.events("error").empty()) << next.events("error").front();
    }

    reliability::ScratchDir work;
    fs::path data;
    std::string before;
};

TEST_F(ProgressFaultTest, ReadOnlyDataDirectory) {
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    playAndCheck(true);
    ASSERT_EQ(chmod(data.c_str(), 0755), 0);
    checkNextProcess();
}

TEST_F(ProgressFaultTest, FullDisk) {
    // The data directory becomes a tiny tmpfs holding a copy of the stored file, filled up.
    const fs::path saved = work.path() / "store.dat.saved";
    fs::copy_file(data / "store.dat", saved);
    fs::remove_all(data);
    fs::create_directories(data);
    if (mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{data};
    fs::copy_file(saved, data / "store.dat");
    {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    playAndCheck(false);
    fs::remove(data / "filler");
    checkNextProcess();
}

}  // namespace
