#pragma once
// The event trace of a headless run: one JSON object per event, with the virtual time
// t (seconds, three decimals) and the kind ev, as the runner prints them.

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::headless {

// A JSON value kept as already-encoded text, so nested objects (the node tree) fit too.
struct TraceField {
    std::string key;
    std::string json;  // encoded value: "\"text\"", "3", "true", "{...}"
};

struct TraceEvent {
    double t = 0.0;
    std::string ev;
    std::vector<TraceField> fields;

    // The encoded value of a field, or empty when absent.
    const std::string* find(const std::string& key) const;
    // Field as plain text (strings unquoted); empty when absent.
    std::string text(const std::string& key) const;
    // One line of JSON: {"t":1.234,"ev":"scene","name":"PlayArea"}
    std::string toJson() const;
};

std::string jsonString(const std::string& s);
std::string jsonNumber(double v);  // finite, shortest exact-enough form; NaN/inf -> 0

class Trace {
public:
    using Sink = std::function<void(const TraceEvent&)>;
    void setClock(std::function<double()> now) { now_ = std::move(now); }
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void emit(std::string ev, std::vector<TraceField> fields = {});
    const std::vector<TraceEvent>& events() const { return events_; }
    // Events of one kind, in order.
    std::vector<TraceEvent> ofKind(const std::string& ev) const;
    void clear() { events_.clear(); }

private:
    std::function<double()> now_;
    Sink sink_;
    std::vector<TraceEvent> events_;
};

}  // namespace engine::headless
