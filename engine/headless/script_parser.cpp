/*
 * Turns one line of script text into an empty line, an error or a command. The line is split into
 * words, the first is looked up in kCommands, and an ArgReader checks and converts the rest into
 * the fields of a ScriptCommand. Its readers return false on a bad argument and keep the reason,
 * so the && chains in parseScriptLine stop at the first one. Nothing is kept between lines, and
 * the words are views into the caller's text, which must stay alive during the call.
 */
#include "engine/headless/script_parser.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/shown_text.h"

namespace engine::headless {

namespace {

// The frame limit expressed in seconds at 60 frames a second, so `wait` and `frames` are bounded
// alike.
constexpr double kMaxScriptSeconds = kMaxScriptFrames / 60.0;

// Splits on blanks; there is no quoting, so an argument cannot contain a space. A '#' starts a
// comment even inside a word: `shot a#b` gives the words shot and a. A blank or comment-only line
// gives no words.
std::vector<std::string_view> tokenize(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // False only when trailing blanks were skipped and no word followed.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// The whole word must be a number: from_chars stops at the first character it cannot use, so `3s`
// fails the end test. It also reads `inf` and `nan`, which is why finiteness is tested. A leading
// '+' is refused.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Decimal digits with an optional minus. `3.0` fails because parsing stops at the point, and a
// value too big for long long comes back as an error, not wrapped.
std::optional<long long> parseInteger(std::string_view s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Appended rather than "'" + std::string: that form trips GCC 12's -Wrestrict false
// positive in optimised builds.
std::string quoted(std::string_view s) {
    std::string text = "'";
    text += shownText(s);
    text += '\'';
    return text;
}

// Parses the arguments of one command; on the first bad one it records why.
class ArgReader {
public:
    // Both arguments are kept as views or references, so the reader must not outlive the word
    // list. Word 0 is the command itself, and arguments are numbered from 1.
    ArgReader(std::string_view command, const std::vector<std::string_view>& tokens)
        : command_(command), tokens_(tokens) {}

    // Must come before the other readers, since most of them index tokens_ without a bounds check.
    // For `tap 5`, n is 1 and the error reads "tap: takes 2 arguments (X Y), got 1 argument".
    bool count(std::size_t min, std::size_t max, const char* usage) {
        // Cannot wrap below zero: parseScriptLine returns early when there are no words.
        const std::size_t n = tokens_.size() - 1;
        if (n >= min && n <= max) return true;
        return fail("takes " + std::string(usage) + ", got " + std::to_string(n) +
                    (n == 1 ? " argument" : " arguments"));
    }
    bool has(std::size_t i) const { return i < tokens_.size(); }

    bool number(std::size_t i, const char* what, float& out) {
        const auto v = parseNumber(tokens_[i]);
        if (!v) return fail(std::string(what) + " " + quoted(tokens_[i]) + " is not a finite number");
        // Tested on the double, before narrowing, so the cast to float stays in range. Both 1e9
        // and -1e9 still pass.
        if (std::fabs(*v) > 1e9) return fail(std::string(what) + " " + quoted(tokens_[i]) + " is out of range");
        out = static_cast<float>(*v);
        return true;
    }
    // Takes two words, i and i + 1. When y is bad, out.x has already been written.
    bool point(std::size_t i, Vec2& out) { return number(i, "x", out.x) && number(i + 1, "y", out.y); }
    bool seconds(std::size_t i, double& out) {
        const auto v = parseNumber(tokens_[i]);
        if (!v) return fail("seconds " + quoted(tokens_[i]) + " is not a finite number");
        if (*v < 0.0) return fail("seconds " + quoted(tokens_[i]) + " is negative");
        // The limit itself is allowed. The message shows it with any fraction cut off.
        if (*v > kMaxScriptSeconds)
            return fail("seconds " + quoted(tokens_[i]) + " is longer than the limit of " +
                        std::to_string(static_cast<long>(kMaxScriptSeconds)));
        out = *v;
        return true;
    }
    bool frames(std::size_t i, int& out) {
        const auto v = parseInteger(tokens_[i]);
        // `-5` and `2.5` end in the same message: the first parses but is negative, the second
        // does not parse as an integer.
        if (!v || *v < 0) return fail("frame count " + quoted(tokens_[i]) + " is not a whole number >= 0");
        if (*v > kMaxScriptFrames)
            return fail("frame count " + quoted(tokens_[i]) + " is more than the limit of " +
                        std::to_string(kMaxScriptFrames));
        out = static_cast<int>(*v);
        return true;
    }
    bool touchId(std::size_t i, int& out) {
        // Leaves out as it was, so the default comes from the ScriptCommand.
        if (!has(i)) return true;  // optional, default 0
        const auto v = parseInteger(tokens_[i]);
        if (!v || *v < 0 || *v > INT_MAX)
            return fail("touch id " + quoted(tokens_[i]) + " is not a whole number >= 0");
        out = static_cast<int>(*v);
        return true;
    }
    bool int32(std::size_t i, int& out) {
        // Parsed as long long first, so 3000000000 is read correctly and then refused instead of
        // being cut down to an int.
        const auto v = parseInteger(tokens_[i]);
        if (!v || *v < INT_MIN || *v > INT_MAX)
            return fail("value " + quoted(tokens_[i]) + " is not a 32-bit integer");
        out = static_cast<int>(*v);
        return true;
    }
    // The runner joins this name to the shots directory and adds ".png", so names with a
    // separator, such as `a/b` or `../a`, are refused. A NUL is refused too, as it would end the
    // path early in C file calls.
    bool fileName(std::size_t i, std::string& out) {
        const std::string_view s = tokens_[i];
        if (s == "." || s == ".." || s.find('/') != std::string_view::npos ||
            s.find('\\') != std::string_view::npos || s.find('\0') != std::string_view::npos)
            return fail("name " + quoted(s) + " is not a plain file name");
        out = std::string(s);
        return true;
    }

    // Returns false so that a reader can report and leave in one statement.
    bool fail(const std::string& why) {
        error_ = std::string(command_) + ": " + why;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    std::string_view command_;
    const std::vector<std::string_view>& tokens_;
    std::string error_;
};

struct CommandName {
    std::string_view word;
    ScriptOp op;
};

// The words must be distinct and are matched exactly, case included. A new entry also needs a case
// in the switch of parseScriptLine; without one, ok stays false and the error text is empty.
constexpr CommandName kCommands[] = {
    {"wait", ScriptOp::ScriptOp_Wait},
    {"frames", ScriptOp::ScriptOp_Frames},
    {"down", ScriptOp::ScriptOp_Down},
    {"move", ScriptOp::ScriptOp_Move},
    {"up", ScriptOp::ScriptOp_Up},
    {"cancel", ScriptOp::ScriptOp_Cancel},
    {"tap", ScriptOp::ScriptOp_Tap},
    {"drag", ScriptOp::ScriptOp_Drag},
    {"key", ScriptOp::ScriptOp_Key},
    {"background", ScriptOp::ScriptOp_Background},
    {"foreground", ScriptOp::ScriptOp_Foreground},
    {"store", ScriptOp::ScriptOp_Store},
    {"state", ScriptOp::ScriptOp_State},
    {"tree", ScriptOp::ScriptOp_Tree},
    {"shot", ScriptOp::ScriptOp_Shot},
    {"quit", ScriptOp::ScriptOp_Quit},
};

}  // namespace

ScriptLine parseScriptLine(std::string_view line) {
    ScriptLine result;
    const std::vector<std::string_view> tokens = tokenize(line);
    // The untouched default result stands for a line with nothing on it.
    if (tokens.empty()) return result;

    const CommandName* found = nullptr;
    for (const CommandName& c : kCommands)
        if (c.word == tokens[0]) found = &c;
    if (!found) {
        result.kind = ScriptLine::Kind::Kind_Error;
        result.error = "unknown command " + quoted(tokens[0]);
        return result;
    }

    // Filled in place while the arguments are read, so after an error it may be half set: `tap 5
    // x` leaves from.x at 5. Callers must look at kind before they use the command.
    ScriptCommand& cmd = result.command;
    cmd.op = found->op;
    ArgReader args(tokens[0], tokens);
    bool ok = false;
    switch (cmd.op) {
        case ScriptOp::ScriptOp_Wait:
            ok = args.count(1, 1, "1 argument (S)") && args.seconds(1, cmd.seconds);
            break;
        case ScriptOp::ScriptOp_Frames:
            ok = args.count(1, 1, "1 argument (N)") && args.frames(1, cmd.frames);
            break;
        case ScriptOp::ScriptOp_Down:
        case ScriptOp::ScriptOp_Move:
        case ScriptOp::ScriptOp_Up:
            // The id is the third argument: `down 10 20 2` sets from to (10, 20) and touchId to 2.
            ok = args.count(2, 3, "2 or 3 arguments (X Y [ID])") && args.point(1, cmd.from) &&
                 args.touchId(3, cmd.touchId);
            break;
        case ScriptOp::ScriptOp_Cancel:
            ok = args.count(0, 1, "at most 1 argument ([ID])") && args.touchId(1, cmd.touchId);
            break;
        case ScriptOp::ScriptOp_Tap:
            ok = args.count(2, 2, "2 arguments (X Y)") && args.point(1, cmd.from);
            break;
        case ScriptOp::ScriptOp_Drag:
            ok = args.count(5, 5, "5 arguments (X1 Y1 X2 Y2 S)") && args.point(1, cmd.from) &&
                 args.point(3, cmd.to) && args.seconds(5, cmd.seconds);
            break;
        case ScriptOp::ScriptOp_Key:
            ok = args.count(1, 1, "1 argument (NAME)");
            // Any word is accepted here; the runner decides which key it means.
            if (ok) cmd.name = std::string(tokens[1]);
            break;
        case ScriptOp::ScriptOp_Store:
            // The value is checked before the key is copied, so a bad value leaves name unset.
            ok = args.count(2, 2, "2 arguments (KEY VALUE)") && args.int32(2, cmd.value);
            if (ok) cmd.name = std::string(tokens[1]);
            break;
        case ScriptOp::ScriptOp_Shot:
            ok = args.count(1, 1, "1 argument (NAME)") && args.fileName(1, cmd.name);
            break;
        case ScriptOp::ScriptOp_Background:
        case ScriptOp::ScriptOp_Foreground:
        case ScriptOp::ScriptOp_State:
        case ScriptOp::ScriptOp_Tree:
        case ScriptOp::ScriptOp_Quit:
            ok = args.count(0, 0, "no arguments");
            break;
    }
    if (!ok) {
        result.kind = ScriptLine::Kind::Kind_Error;
        result.error = args.error();
        return result;
    }
    result.kind = ScriptLine::Kind::Kind_Command;
    return result;
}

}  // namespace engine::headless
