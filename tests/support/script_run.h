#pragma once
// Runs the real executable headless on a script and parses its trace: the scenario
// scripts under tests/scripts/ are checked through the same command line players and
// outside checks use.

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

namespace test_support {

struct ScriptRun {
    int status = -1;  // exit status; 128 + signal when it was killed
    std::vector<test_json::Value> events;
    std::string err;
};

inline std::string readWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProcessRun {
    int status = -1;  // exit status; 128 + signal when it was killed
    std::string out;
    std::string err;
};

// The executable with args (after the program name) and stdinText on its standard
// input; its output is kept in dir.
inline ProcessRun runExecutable(const std::vector<std::string>& args, const std::string& stdinText,
                                const TempDir& dir) {
    const std::filesystem::path in = dir.path() / "stdin.txt";
    const std::filesystem::path out = dir.path() / "stdout.txt";
    const std::filesystem::path err = dir.path() / "stderr.txt";
    std::ofstream(in, std::ios::binary) << stdinText;
    std::vector<std::string> argv{HO_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessRun r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, HO_EXECUTABLE, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << HO_EXECUTABLE;
        return r;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = readWholeFile(out);
    r.err = readWholeFile(err);
    return r;
}

// `hidden-objects --headless --script script` on the build's res/, with a fresh data
// directory and the shots under dir ("data", "shots"), its trace parsed.
inline ScriptRun runScriptFile(const std::filesystem::path& script, const TempDir& dir) {
    const ProcessRun p = runExecutable({"--headless", "--script", script.string(), "--assets", HO_RES_ROOT,
                                        "--data-dir", (dir.path() / "data").string(), "--shots",
                                        (dir.path() / "shots").string()},
                                       "", dir);
    ScriptRun r;
    r.status = p.status;
    r.err = p.err;
    std::istringstream lines(p.out);
    for (std::string line; std::getline(lines, line);) {
        auto v = test_json::parse(line);
        EXPECT_TRUE(v.has_value()) << "not a trace line: " << line;
        if (v) r.events.push_back(std::move(*v));
    }
    return r;
}

// A field of a trace event as text; empty when absent.
inline std::string traceField(const test_json::Value& e, const char* key) {
    const test_json::Value* v = e.get(key);
    return v ? v->text : std::string();
}

}  // namespace test_support
