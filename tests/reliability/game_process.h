#pragma once
// Runs the game's executable headless under a script and keeps its trace lines, for
// tests that need a real process (a data directory it may not write, a full disk).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace reliability {

struct GameRun {
    int status = -1;  // exit status; -1 when it did not exit normally (a crash)
    std::vector<std::string> lines;  // the trace, one JSON object a line
    std::string errors;              // standard error
    long peakKilobytes = 0;          // the process's largest resident size

    // Trace lines of one kind ("scene", "error", ...).
    std::vector<std::string> events(const std::string& ev) const {
        std::vector<std::string> out;
        const std::string tag = "\"ev\":\"" + ev + "\"";
        for (const auto& line : lines)
            if (line.find(tag) != std::string::npos) out.push_back(line);
        return out;
    }
    // Names of the scenes in the order they started.
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const auto& line : events("scene")) {
            const auto at = line.find("\"name\":\"");
            if (at == std::string::npos) continue;
            const auto start = at + 8;
            out.push_back(line.substr(start, line.find('"', start) - start));
        }
        return out;
    }
    // The last `state` line, or empty.
    std::string lastState() const {
        const auto states = events("state");
        return states.empty() ? std::string() : states.back();
    }
};

// Runs `EXECUTABLE --headless --script SCRIPT --data-dir DATA --shots OUT
// [--assets ASSETS]`, with the trace and standard error kept in OUT.
// As root, unprivileged runs as the user nobody, so file permissions hold for it
// (give it an executable nobody can reach: see copyForOtherUsers).
inline GameRun runGame(const std::string& script, const std::string& dataDir, const std::string& assets,
                       const std::string& outDir, bool unprivileged = false,
                       const std::string& executable = HO_EXECUTABLE) {
    const std::string out = outDir + "/trace.jsonl";
    const std::string err = outDir + "/stderr.txt";
    GameRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(120);
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
        std::vector<std::string> args = {executable, "--headless", "--script", script,
                                         "--data-dir", dataDir, "--shots", outDir};
        if (!assets.empty()) {
            args.push_back("--assets");
            args.push_back(assets);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(122);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        run.peakKilobytes = usage.ru_maxrss;
    }
    std::ifstream trace(out);
    for (std::string line; std::getline(trace, line);) run.lines.push_back(line);
    std::ifstream errors(err);
    for (std::string line; std::getline(errors, line);) run.errors += line + "\n";
    return run;
}

// Another user may not reach the build or the checkout (one under /root is mode 700).
// Copies the executable, with its res/ beside it, and the given scripts into dir,
// readable by everyone. Returns the copied executable, or an empty string with the
// reason in `why` when dir itself is out of other users' reach.
inline std::string copyForOtherUsers(const std::filesystem::path& dir, const std::vector<std::string>& scripts,
                                     std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path p = dir.parent_path(); !p.empty(); p = p.parent_path()) {
        if ((fs::status(p, ec).permissions() & fs::perms::others_exec) == fs::perms::none) {
            why = "other users cannot enter " + p.string() + " (set TMPDIR to a folder they can reach)";
            return {};
        }
        if (p == p.root_path()) break;
    }
    const fs::path exe = HO_EXECUTABLE;
    fs::create_directories(dir, ec);
    fs::copy_file(exe, dir / exe.filename(), fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::copy(exe.parent_path() / "res", dir / "res", fs::copy_options::recursive, ec);
    for (const auto& script : scripts)
        if (!ec) fs::copy_file(script, dir / fs::path(script).filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        why = "cannot copy the game into " + dir.string() + ": " + ec.message();
        return {};
    }
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(dir, readable | enterable, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        fs::permissions(entry.path(), entry.is_directory() ? readable | enterable : readable, fs::perm_options::add);
    fs::permissions(dir / exe.filename(), readable | enterable, fs::perm_options::add);
    return (dir / exe.filename()).string();
}

// A script file written from text, in dir.
inline std::string writeScript(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace reliability
