/*
 * Each script line passes through readLine, parseScriptLine and runCommand, which turns it into
 * calls on the engine. Commands print nothing themselves: whatever they cause is emitted into the
 * engine's trace, and the sink set by the constructor writes it out at once. State, tree and
 * failed-shot events take the same path, so they appear in order among the game's own events.
 */
#include "engine/headless/runner.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "engine/headless/script_parser.h"
#include "engine/shown_text.h"

namespace engine::headless {

// The match is exact and case-sensitive; every other name still presses a key, KeyCode_Other,
// rather than failing.
KeyCode keyCodeForName(const std::string& name) {
    if (name == "back" || name == "escape") return KeyCode::KeyCode_Back;
    return KeyCode::KeyCode_Other;
}

ScriptRunner::ScriptRunner(HeadlessEngine& engine, RunnerOptions options, std::ostream& out,
                           std::ostream& err)
    : engine_(engine), options_(std::move(options)), out_(out), err_(err) {
    // Replaying the recorded events before the sink is installed keeps them first in the output
    // and prints none twice.
    for (const TraceEvent& e : engine_.trace().events()) out_ << e.toJson() << '\n';
    engine_.trace().setSink([this](const TraceEvent& e) { out_ << e.toJson() << '\n'; });
}

ScriptRunner::~ScriptRunner() {
    // The sink captures this, so it must be gone before the runner is; the engine therefore has to
    // outlive the runner.
    engine_.trace().setSink({});
    out_.flush();
}

namespace {

enum class LineRead { LineRead_Line, LineRead_End, LineRead_TooLong };

// One line without its newline, like std::getline, but never more than
// kMaxScriptLineChars: an endless line (a script of /dev/zero) is refused, not kept.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return LineRead::LineRead_Line;
        // Tested after the newline, so a line of exactly 4096 characters passes and a 4097th
        // character is refused.
        if (line.size() >= kMaxScriptLineChars) return LineRead::LineRead_TooLong;
        line.push_back(static_cast<char>(c));
    }
    // A last line without a newline still runs, while "quit\n" gives one line and then the end,
    // not an extra empty line.
    return line.empty() ? LineRead::LineRead_End : LineRead::LineRead_Line;
}

}  // namespace

int ScriptRunner::run(std::istream& script) {
    std::string line;
    long lineNumber = 0;
    while (!engine_.ended()) {
        const LineRead read = readLine(script, line);
        if (read == LineRead::LineRead_End) break;
        // Blank and comment lines count too, so the number in an error matches the script file.
        ++lineNumber;
        if (read == LineRead::LineRead_TooLong) {
            launchOnce();
            out_.flush();
            err_ << "line " << lineNumber << ": longer than " << kMaxScriptLineChars
                 << " characters (a script line is one short command)\n";
            err_.flush();
            return 2;
        }
        const ScriptLine parsed = parseScriptLine(line);
        // Skipped before launchOnce, so comments among the leading store lines do not start the
        // game.
        if (parsed.kind == ScriptLine::Kind::Kind_Empty) continue;
        if (parsed.kind != ScriptLine::Kind::Kind_Command || parsed.command.op != ScriptOp::ScriptOp_Store)
            launchOnce();
        if (parsed.kind == ScriptLine::Kind::Kind_Error) {
            // Flushing the trace first keeps it ahead of the message when both streams share a
            // terminal.
            out_.flush();
            err_ << "line " << lineNumber << ": " << parsed.error << '\n';
            err_.flush();
            return 2;
        }
        const bool goOn = runCommand(parsed.command);
        out_.flush();
        if (!goOn) break;
    }
    // Needed for a script that is empty or holds only store lines; otherwise it does nothing.
    launchOnce();
    out_.flush();
    return 0;
}

void ScriptRunner::launchOnce() {
    if (!options_.launch) return;
    // Cleared before the call so that a second launch is impossible, even from inside it; a
    // moved-from std::function is not guaranteed to be empty.
    const std::function<void()> launch = std::move(options_.launch);
    options_.launch = nullptr;
    launch();
    out_.flush();
}

bool ScriptRunner::runCommand(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::ScriptOp_Wait: engine_.wait(c.seconds); break;
        case ScriptOp::ScriptOp_Frames: engine_.frames(c.frames); break;
        case ScriptOp::ScriptOp_Down: engine_.down(c.from, c.touchId); break;
        case ScriptOp::ScriptOp_Move: engine_.move(c.from, c.touchId); break;
        case ScriptOp::ScriptOp_Up: engine_.up(c.from, c.touchId); break;
        case ScriptOp::ScriptOp_Cancel: engine_.cancel(c.touchId); break;
        case ScriptOp::ScriptOp_Tap: engine_.tap(c.from); break;
        case ScriptOp::ScriptOp_Drag: engine_.drag(c.from, c.to, c.seconds); break;
        case ScriptOp::ScriptOp_Key: engine_.key(keyCodeForName(c.name)); break;
        case ScriptOp::ScriptOp_Background: engine_.background(); break;
        case ScriptOp::ScriptOp_Foreground: engine_.foreground(); break;
        case ScriptOp::ScriptOp_Store: engine_.storeSet(c.name, c.value); break;
        case ScriptOp::ScriptOp_State: writeState(); break;
        case ScriptOp::ScriptOp_Tree: writeTree(); break;
        case ScriptOp::ScriptOp_Shot: writeShot(c.name); break;
        case ScriptOp::ScriptOp_Quit: return false;
    }
    return true;
}

void ScriptRunner::writeState() {
    std::vector<TraceField> fields;
    const std::string scene = engine_.runningSceneName();
    // A bare null, unlike the quoted text of a scene that happened to be named "null".
    fields.push_back(scene.empty() ? TraceField{"scene", "null"} : textField("scene", scene));
    if (options_.state)
        for (TraceField& f : options_.state()) fields.push_back(std::move(f));
    engine_.trace().emit("state", std::move(fields));
}

void ScriptRunner::writeTree() { engine_.trace().emit("tree", {TraceField{"root", engine_.treeJson()}}); }

void ScriptRunner::writeShot(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = options_.shotsDir.empty() ? fs::path(".") : fs::path(options_.shotsDir);
    const fs::path path = dir / (name + ".png");
    std::error_code ec;
    // With ec this reports failure without throwing; the run goes on to the shot.
    fs::create_directories(dir, ec);
    // A failed shot is traced and reported, but the script continues and the status is unaffected.
    if (engine_.shot(path.string())) return;
    const std::string why = "shot " + shownText(name) + ": could not write " + shownText(path.string(), 400);
    engine_.trace().emit("error", {textField("text", why)});
    err_ << why << '\n';
}

}  // namespace engine::headless
