#pragma once
// The engine's log. Lines go to one sink chosen by the host (standard error in a
// window, the trace headless). Errors are faults: missing assets, store problems.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { LogLevel_Info, LogLevel_Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void info(const std::string& line);
    void error(const std::string& line);

private:
    Sink sink_;
};

}  // namespace engine
