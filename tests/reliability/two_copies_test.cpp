// Two copies of the game on one data folder, with real play: the second is told the
// folder is taken and saves nothing, and what another writer saved while the first one
// played (an older copy of the game takes no lock) is merged, never written over.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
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

// The game headless with its script on a pipe, so it stays open while the test does
// other things; the trace goes to outDir/trace.jsonl.
class PipedGame {
public:
    PipedGame(const std::string& dataDir, const std::string& outDir) : trace_(outDir + "/trace.jsonl") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[1]);
            const int o = open(trace_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open((outDir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(fds[0], 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(120);
            std::vector<std::string> args = {HO_EXECUTABLE, "--headless", "--script", "-", "--data-dir", dataDir,
                                             "--shots", outDir};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(122);
        }
        close(fds[0]);
        in_ = fds[1];
    }
    ~PipedGame() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0) finish();
    }
    void send(const std::string& lines) {
        for (std::size_t done = 0; done < lines.size();) {
            const ssize_t n = write(in_, lines.data() + done, lines.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits (up to a minute of wall time: the game runs on its own virtual clock) until
    // the trace holds `text`.
    bool awaitTrace(const std::string& text) {
        for (int i = 0; i < 6000; ++i) {
            if (readBytes(trace_).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int finish() {
        if (in_ >= 0) close(in_);
        in_ = -1;
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return -1;
    }
    std::string trace() const { return readBytes(trace_); }

private:
    std::string trace_;
    pid_t pid_ = -1;
    int in_ = -1;
};

TEST(TwoCopiesTest, ASecondCopyIsRefusedAndProgressFromEveryWriterIsKept) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no executable";
    reliability::ScratchDir work;
    const fs::path data = work.path() / "data";
    const fs::path outA = work.path() / "a";
    const fs::path outB = work.path() / "b";
    fs::create_directories(data);
    fs::create_directories(outA);
    fs::create_directories(outB);
    const std::string seed = reliability::writeScript(work.str(), "seed.txt", "store CompleteLevel 0\n");
    ASSERT_EQ(runGame(seed, data.string(), "", outB.string()).status, 0);

    // The first copy starts and waits on the menu.
    PipedGame first(data.string(), outA.string());
    first.send("frames 1\nstate\n");
    ASSERT_TRUE(first.awaitTrace("\"ev\":\"state\"")) << first.trace();

    // A second copy on the same folder: told, nothing written.
    const std::string before = readBytes(data / "store.dat");
    const std::string second = reliability::writeScript(work.str(), "second.txt", "store CompleteLevel 20\nstate\n");
    const GameRun refused = runGame(second, data.string(), "", outB.string());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("open in another copy of the game"), std::string::npos) << refused.errors;
    EXPECT_EQ(readBytes(data / "store.dat"), before);

    // An older copy of the game, which takes no lock, saves level 14 and a sticker.
    // (8ed46fed is the version-1 checksum of the lines before it, as that copy wrote it.)
    std::ofstream(data / "store.dat", std::ios::binary | std::ios::trunc)
        << "ho-store 1\nAlbum3 4\nCompleteLevel 14\ncrc32 8ed46fed\n";

    // Meanwhile the first copy plays level 1 and its puzzle to the end.
    std::ifstream loop(kLoop);
    std::stringstream script;
    script << loop.rdbuf();
    first.send(script.str() + "quit\n");
    ASSERT_EQ(first.finish(), 0) << readBytes(outA / "stderr.txt");
    const std::string trace = first.trace();
    EXPECT_NE(trace.find("\"name\":\"PuzzleView\""), std::string::npos) << "it played through";
    EXPECT_EQ(trace.find("store: flush failed"), std::string::npos) << trace;

    const std::string check = reliability::writeScript(work.str(), "check.txt", "state\n");
    const GameRun after = runGame(check, data.string(), "", outB.string());
    ASSERT_EQ(after.status, 0) << after.errors;
    EXPECT_NE(after.lastState().find("\"CompleteLevel\":14"), std::string::npos) << after.lastState();
    const std::string stored = readBytes(data / "store.dat");
    EXPECT_NE(stored.find("Album3 4 "), std::string::npos) << stored;
}

}  // namespace
