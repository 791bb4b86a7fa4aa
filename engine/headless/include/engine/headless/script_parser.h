#pragma once
// One line of a runner script: a command and its arguments, or a reason why the line
// is not one. `#` starts a comment; blank lines are empty. Numbers must be finite;
// times are seconds, points are on the 1024 x 768 design canvas.

#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine::headless {

enum class ScriptOp {
    ScriptOp_Wait,
    ScriptOp_Frames,
    ScriptOp_Down,
    ScriptOp_Move,
    ScriptOp_Up,
    ScriptOp_Cancel,
    ScriptOp_Tap,
    ScriptOp_Drag,
    ScriptOp_Key,
    ScriptOp_Background,
    ScriptOp_Foreground,
    ScriptOp_Store,
    ScriptOp_State,
    ScriptOp_Tree,
    ScriptOp_Shot,
    ScriptOp_Quit,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::ScriptOp_Quit;
    double seconds = 0.0;  // wait, drag
    int frames = 0;        // frames
    Vec2 from;             // down, move, up, tap, drag (start)
    Vec2 to;               // drag (end)
    int touchId = 0;       // down, move, up, cancel
    std::string name;      // key name, store key, shot name
    int value = 0;         // store
};

struct ScriptLine {
    enum class Kind { Kind_Empty, Kind_Command, Kind_Error };
    Kind kind = Kind::Kind_Empty;
    ScriptCommand command;
    std::string error;  // why the line is not a command (Kind_Error)
};

// Longest single advance a line may ask for, in frames (a day at 60 frames a second).
inline constexpr int kMaxScriptFrames = 24 * 3600 * 60;

ScriptLine parseScriptLine(std::string_view line);

}  // namespace engine::headless
