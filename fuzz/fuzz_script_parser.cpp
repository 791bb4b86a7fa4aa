// The runner's script reader, line by line: every line is empty, a command whose
// arguments are within the documented limits, or an error with a reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/headless/script_parser.h"
#include "fuzz_check.h"

namespace {

using engine::headless::ScriptLine;
using engine::headless::ScriptOp;

// Both coordinates must be finite and at most 1e9 in size, whatever their sign.
bool finitePoint(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e9f && std::fabs(p.y) <= 1e9f;
}

// Checks one line, passed without its newline. An empty line needs nothing more and an error only
// a reason; a command goes on to the limits below.
void checkLine(std::string_view text) {
    const ScriptLine line = engine::headless::parseScriptLine(text);
    switch (line.kind) {
        case ScriptLine::Kind::Kind_Empty: return;
        case ScriptLine::Kind::Kind_Error:
            FUZZ_CHECK(!line.error.empty());
            return;
        case ScriptLine::Kind::Kind_Command: break;
    }
    const auto& c = line.command;
    FUZZ_CHECK(finitePoint(c.from) && finitePoint(c.to));
    // The limit on seconds is the frame limit at 60 frames a second, so 600 frames would
    // correspond to 10 seconds.
    FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0.0 &&
               c.seconds <= engine::headless::kMaxScriptFrames / 60.0);
    FUZZ_CHECK(c.frames >= 0 && c.frames <= engine::headless::kMaxScriptFrames);
    FUZZ_CHECK(c.touchId >= 0);
    if (c.op == ScriptOp::ScriptOp_Shot) {
        // The name has to work as a single file name: not empty, not a directory reference, and
        // without a slash or a NUL.
        FUZZ_CHECK(!c.name.empty() && c.name != "." && c.name != "..");
        FUZZ_CHECK(c.name.find('/') == std::string_view::npos && c.name.find('\0') == std::string_view::npos);
    }
    if (c.op == ScriptOp::ScriptOp_Key || c.op == ScriptOp::ScriptOp_Store) FUZZ_CHECK(!c.name.empty());
    // A comment never changes what the line says.
    const std::string_view beforeHash = text.substr(0, text.find('#'));
    // Without a '#', find gives npos and substr keeps the whole line, so the same text is simply
    // parsed again. Only the kind is compared, not the arguments.
    FUZZ_CHECK(engine::headless::parseScriptLine(beforeHash).kind == ScriptLine::Kind::Kind_Command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        checkLine(script.substr(0, end));
        // The last line may lack a newline. Without this break, npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        if (end == std::string_view::npos) break;
        script.remove_prefix(end + 1);
    }
    return 0;
}
