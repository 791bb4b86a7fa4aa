/*
 * Feeds single script lines as text to parseScriptLine and checks which of three results comes
 * back: empty, a command, or an error. The tests are tables: each row holds an input line and what
 * it should produce, and a loop parses the row and compares. A command is checked field by field,
 * including the fields its line does not mention. An error is checked by a piece of its message,
 * so the wording of messages is part of what is tested here. No state is carried between rows, so
 * rows can be added or reordered freely.
 */
#include "engine/headless/script_parser.h"

#include <gtest/gtest.h>

namespace engine::headless {
namespace {

using Kind = ScriptLine::Kind;

// A lone carriage return counts as blank, so an empty line from a file with Windows line ends is
// skipped and not reported as an unknown command.
TEST(ScriptParser, BlankAndCommentLinesAreEmpty) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"})
        EXPECT_EQ(parseScriptLine(line).kind, Kind::Kind_Empty) << "'" << line << "'";
}

// The defaults in Case are expectations too. A row lists values only up to the last one it needs,
// and the rest must come back as zero or empty, so a parser that leaves a stray value in an
// unrelated field fails.
TEST(ScriptParser, EveryCommandWithItsArguments) {
    struct Case {
        const char* line;
        ScriptOp op;
        double seconds = 0;
        int frames = 0;
        Vec2 from{};
        Vec2 to{};
        int id = 0;
        const char* name = "";
        int value = 0;
    };
    // Values follow the member order of Case, so an earlier member has to be filled in to reach a
    // later one: "drag 1 2 3 4 0.5" gives seconds 0.5, frames 0, from {1, 2} and to {3, 4}. The
    // lowest 32-bit value is written as -2147483647 - 1 because 2147483648 on its own does not fit
    // an int.
    const Case cases[] = {
        {"wait 1.5", ScriptOp::ScriptOp_Wait, 1.5},
        {"wait 0", ScriptOp::ScriptOp_Wait, 0.0},
        {"wait 2", ScriptOp::ScriptOp_Wait, 2.0},
        {"frames 10", ScriptOp::ScriptOp_Frames, 0, 10},
        {"frames 0", ScriptOp::ScriptOp_Frames, 0, 0},
        {"down 340.5 383", ScriptOp::ScriptOp_Down, 0, 0, {340.5f, 383}},
        {"down 10 20 3", ScriptOp::ScriptOp_Down, 0, 0, {10, 20}, {}, 3},
        {"move -5 800 1", ScriptOp::ScriptOp_Move, 0, 0, {-5, 800}, {}, 1},
        {"up 1e2 2.5e1", ScriptOp::ScriptOp_Up, 0, 0, {100, 25}},
        {"cancel", ScriptOp::ScriptOp_Cancel},
        {"cancel 2", ScriptOp::ScriptOp_Cancel, 0, 0, {}, {}, 2},
        {"tap 512 384", ScriptOp::ScriptOp_Tap, 0, 0, {512, 384}},
        {"drag 1 2 3 4 0.5", ScriptOp::ScriptOp_Drag, 0.5, 0, {1, 2}, {3, 4}},
        {"key back", ScriptOp::ScriptOp_Key, 0, 0, {}, {}, 0, "back"},
        {"key space", ScriptOp::ScriptOp_Key, 0, 0, {}, {}, 0, "space"},
        {"background", ScriptOp::ScriptOp_Background},
        {"foreground", ScriptOp::ScriptOp_Foreground},
        {"store CompleteLevel 7", ScriptOp::ScriptOp_Store, 0, 0, {}, {}, 0, "CompleteLevel", 7},
        {"store CompleteLevel -2147483648", ScriptOp::ScriptOp_Store, 0, 0, {}, {}, 0, "CompleteLevel",
         -2147483647 - 1},
        {"state", ScriptOp::ScriptOp_State},
        {"tree", ScriptOp::ScriptOp_Tree},
        {"shot menu-1", ScriptOp::ScriptOp_Shot, 0, 0, {}, {}, 0, "menu-1"},
        {"quit", ScriptOp::ScriptOp_Quit},
        // Spacing, tabs, a Windows line end and a trailing comment do not matter.
        {"  tap\t100   200  # the play button\r", ScriptOp::ScriptOp_Tap, 0, 0, {100, 200}},
        {"state#now", ScriptOp::ScriptOp_State},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptLine parsed = parseScriptLine(c.line);
        // The fields mean something only for a command, so the kind is asserted first. A failed
        // assertion leaves the whole test, and the rows after it are not run; the parser's own
        // message is printed to show why the line was refused.
        ASSERT_EQ(parsed.kind, Kind::Kind_Command) << parsed.error;
        const ScriptCommand& cmd = parsed.command;
        EXPECT_EQ(cmd.op, c.op);
        EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
        EXPECT_EQ(cmd.frames, c.frames);
        EXPECT_EQ(cmd.from, c.from);
        EXPECT_EQ(cmd.to, c.to);
        // A touch id left out of the line reads as 0: "down 340.5 383" and a bare "cancel" both
        // expect 0, while "down 10 20 3" expects 3.
        EXPECT_EQ(cmd.touchId, c.id);
        EXPECT_EQ(cmd.name, c.name);
        EXPECT_EQ(cmd.value, c.value);
    }
}

TEST(ScriptParser, BadLinesSayWhy) {
    struct Case {
        const char* line;
        const char* reason;  // part of the message
    };
    // Several rows sit just past a rule. "Wait 1" shows that command names are case-sensitive, and
    // "tapp 1 2" that a longer word does not match a command it starts with. 1e300 is a finite
    // double, so it must fail on the length limit and not as a bad number. 2147483648 is one more
    // than the largest 32-bit integer, and "1s" shows that text left over after a number is
    // refused.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"tapp 1 2", "unknown command 'tapp'"},
        {"wait", "wait: takes 1 argument (S), got 0 arguments"},
        {"wait 1 2", "wait: takes 1 argument (S), got 2 arguments"},
        {"wait abc", "wait: seconds 'abc' is not a finite number"},
        {"wait 1s", "wait: seconds '1s' is not a finite number"},
        {"wait nan", "not a finite number"},
        {"wait inf", "not a finite number"},
        {"wait -1", "wait: seconds '-1' is negative"},
        {"wait 1e300", "is longer than the limit"},
        {"frames 1.5", "frames: frame count '1.5' is not a whole number >= 0"},
        {"frames -3", "not a whole number >= 0"},
        {"frames 99999999999", "is more than the limit"},
        {"down 1", "down: takes 2 or 3 arguments (X Y [ID]), got 1 argument"},
        {"down 1 2 3 4", "got 4 arguments"},
        {"down x 2", "down: x 'x' is not a finite number"},
        {"move 1 nan", "move: y 'nan' is not a finite number"},
        {"up 1 2 -1", "up: touch id '-1' is not a whole number >= 0"},
        {"up 1 2 0.5", "touch id '0.5'"},
        {"up 1e30 2", "out of range"},
        {"cancel 1 2", "cancel: takes at most 1 argument ([ID]), got 2 arguments"},
        {"cancel first", "touch id 'first'"},
        {"tap 1 2 3", "tap: takes 2 arguments (X Y), got 3 arguments"},
        {"drag 1 2 3 4", "drag: takes 5 arguments (X1 Y1 X2 Y2 S), got 4 arguments"},
        {"drag 1 2 3 4 -1", "drag: seconds '-1' is negative"},
        {"drag 1 2 3 inf 1", "drag: y 'inf' is not a finite number"},
        {"key", "key: takes 1 argument (NAME), got 0 arguments"},
        {"key back now", "got 2 arguments"},
        {"background 1", "background: takes no arguments, got 1 argument"},
        {"state now", "state: takes no arguments"},
        {"tree 1", "tree: takes no arguments"},
        {"quit now", "quit: takes no arguments"},
        {"store CompleteLevel", "store: takes 2 arguments (KEY VALUE), got 1 argument"},
        {"store CompleteLevel seven", "store: value 'seven' is not a 32-bit integer"},
        {"store CompleteLevel 2147483648", "not a 32-bit integer"},
        {"store CompleteLevel 1.5", "not a 32-bit integer"},
        {"shot", "shot: takes 1 argument (NAME), got 0 arguments"},
        {"shot ../escape", "shot: name '../escape' is not a plain file name"},
        {"shot ..", "not a plain file name"},
        {"shot a\\b", "not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptLine parsed = parseScriptLine(c.line);
        ASSERT_EQ(parsed.kind, Kind::Kind_Error);
        // Only part of the message has to match, which lets a row such as "wait nan" check the
        // reason without repeating the command prefix.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
        // A message must stay on one line, whatever text from the script it quotes.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::headless
