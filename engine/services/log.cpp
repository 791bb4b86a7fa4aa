/*
 * Hands each line and its level to the sink when one is set, and otherwise prints it to stderr,
 * where an error gets a prefix.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::info(const std::string& line) {
    if (sink_) {
        sink_(LogLevel::LogLevel_Info, line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::error(const std::string& line) {
    if (sink_) {
        sink_(LogLevel::LogLevel_Error, line);
        return;
    }
    std::fprintf(stderr, "error: %s\n", line.c_str());
}

}  // namespace engine
