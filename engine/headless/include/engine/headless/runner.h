#pragma once
// Runs a script against a headless engine and writes the trace as JSON lines.
//
// Lines are read and run one at a time. A line that is not a command stops the run
// with "line N: reason" on the error stream and status 2; the end of the script and
// `quit` give status 0, and so does the game ending itself (after its `end` event).
// Nothing but trace lines is written to the output stream.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/headless/headless_engine.h"
#include "engine/headless/script_parser.h"
#include "engine/headless/trace.h"
#include "engine/input.h"

namespace engine::headless {

struct RunnerOptions {
    // Where `shot NAME` writes NAME.png (created when missing).
    std::string shotsDir = ".";
    // The fields of a `state` line after "scene": the game's globals, the stored
    // progress and the volumes, which only the caller knows.
    std::function<std::vector<TraceField>()> state;
    // Launches the game, when the runner is to do it: the `store` lines at the top of
    // the script run first, so values that the game reads at launch are the ones a
    // run before this one left. Called before the first other line, a bad line or the
    // end of the script, once. Empty: the caller has launched already.
    std::function<void()> launch;
};

// The longest script line read; a longer one ends the run with status 2.
inline constexpr std::size_t kMaxScriptLineChars = 4096;

class ScriptRunner {
public:
    // Every trace event from now on (and those already recorded) goes to out.
    ScriptRunner(HeadlessEngine& engine, RunnerOptions options, std::ostream& out, std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the script to its end, a `quit`, the game's end or a bad line; returns the
    // exit status (0, or 2 for a bad line).
    int run(std::istream& script);

private:
    bool runCommand(const ScriptCommand& command);  // false: stop (quit)
    void launchOnce();
    void writeState();
    void writeTree();
    void writeShot(const std::string& name);

    HeadlessEngine& engine_;
    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
};

// The key a script's `key NAME` presses: "back" (and "escape") is the back key.
KeyCode keyCodeForName(const std::string& name);

}  // namespace engine::headless
