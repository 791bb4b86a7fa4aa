#pragma once
// The event trace of a headless run: one JSON object per event, with the virtual time
// t (seconds, three decimals) and the kind ev, as the runner prints them.

#include <functional>
#include <optional>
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
// A float in its own shortest form (0.1f prints as 0.1, not as its double expansion).
std::string jsonFloat(float v);
// Decodes a JSON string literal (with its quotes); nullopt when s is not one.
std::optional<std::string> jsonUnquote(const std::string& s);

// Fields ready to emit.
TraceField textField(std::string key, const std::string& value);
TraceField intField(std::string key, long long value);
TraceField floatField(std::string key, float value);
TraceField boolField(std::string key, bool value);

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
