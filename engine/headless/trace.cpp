/*
 * Builds trace events, encodes them as JSON and hands them on. Field values are encoded when a
 * field is made, so toJson only has to join them, and find and text read them back from that
 * encoded form. Trace::emit stamps an event with the clock, stores it in events_ and then passes a
 * copy to the sink, if there is one. jsonString and jsonUnquote are a pair: valid UTF-8 text comes
 * back unchanged, while invalid bytes come back as U+FFFD.
 */
#include "engine/headless/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine::headless {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF count as invalid).
std::size_t utf8SequenceLength(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t len = 0;
    unsigned cp = 0;
    // C0 and C1 could only start overlong forms, so leaving them out here means two-byte sequences
    // need no range test below.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read, so a sequence cut off at the end of the
    // string is invalid and not read past.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 would decode to 0, and ED A0 80 to the
    // surrogate 0xD800.
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; jsonUnquote replaces lone
// surrogates before it calls this. 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool readHex4(const std::string& s, std::size_t i, unsigned& out) {
    // The four characters may include the closing quote of the literal, but that is no hex digit,
    // so the end test below still refuses a short escape.
    if (i + 4 > s.size()) return false;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + i + 4, out, 16);
    return ec == std::errc() && end == s.data() + i + 4;
}

}  // namespace

std::string jsonString(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // A trace line must stay valid JSON whatever bytes a file name carries.
            const std::size_t len = utf8SequenceLength(s, i);
            if (len == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(s, i, len);
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // JSON forbids raw characters below 0x20; DEL is escaped as well. The escape is
                // six characters plus the terminator, which fits buf.
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::optional<std::string> jsonUnquote(const std::string& s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    std::string out;
    const std::size_t end = s.size() - 1;
    for (std::size_t i = 1; i < end; ++i) {
        const char c = s[i];
        // An unescaped quote before the last character means that s is more than one literal.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the final quote escapes that quote, so the literal is never
        // closed.
        if (++i >= end) return std::nullopt;
        switch (s[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!readHex4(s, i + 1, cp)) return std::nullopt;
                // Leaves i on the last hex digit; the loop's own ++i moves past it.
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    // A high surrogate counts only together with a low one right behind it.
                    // Otherwise it becomes U+FFFD and the text after it is left for the next
                    // round.
                    if (i + 2 < end && s[i + 1] == '\\' && s[i + 2] == 'u' && readHex4(s, i + 3, low) &&
                        low >= 0xDC00 && low <= 0xDFFF) {
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                appendUtf8(out, cp);
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

std::string jsonNumber(double v) {
    if (!std::isfinite(v) || v == 0.0) return "0";  // also folds -0 into 0
    // The shortest form of a double that reads back exactly needs at most 24 characters, so 32 are
    // enough.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string jsonFloat(float v) {
    if (!std::isfinite(v) || v == 0.0f) return "0";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

TraceField textField(std::string key, const std::string& value) { return {std::move(key), jsonString(value)}; }
TraceField intField(std::string key, long long value) { return {std::move(key), std::to_string(value)}; }
TraceField floatField(std::string key, float value) { return {std::move(key), jsonFloat(value)}; }
TraceField boolField(std::string key, bool value) { return {std::move(key), value ? "true" : "false"}; }

// The first match wins if a key occurs twice. The pointer leads into fields and is valid only
// until they change; it is null when no key matches.
const std::string* TraceEvent::find(const std::string& key) const {
    for (const TraceField& f : fields)
        if (f.key == key) return &f.json;
    return nullptr;
}

// Values that are not strings come back in encoded form, such as 3 or true. An absent field and an
// empty string look the same here; use find to tell them apart.
std::string TraceEvent::text(const std::string& key) const {
    const std::string* json = find(key);
    if (!json) return {};
    if (auto plain = jsonUnquote(*json)) return *plain;
    return *json;
}

std::string TraceEvent::toJson() const {
    char time[48];
    // Negative, NaN and infinite times print as 0.000, since JSON has no form for NaN or infinity.
    std::snprintf(time, sizeof time, "%.3f", std::isfinite(t) && t > 0.0 ? t : 0.0);
    std::string out = "{\"t\":";
    out += time;
    out += ",\"ev\":";
    out += jsonString(ev);
    for (const TraceField& f : fields) {
        out += ',';
        out += jsonString(f.key);
        out += ':';
        // The value goes in as it is, so a field built by hand must already hold valid JSON. An
        // empty one becomes null to keep the line parseable.
        out += f.json.empty() ? "null" : f.json;
    }
    out += '}';
    return out;
}

// The event is stored before the sink runs, so a sink that reads events() finds it there. Without
// a clock the time is 0.
void Trace::emit(std::string ev, std::vector<TraceField> fields) {
    TraceEvent event;
    event.t = now_ ? now_() : 0.0;
    event.ev = std::move(ev);
    event.fields = std::move(fields);
    events_.push_back(std::move(event));
    if (sink_) {
        // A copy: the sink may emit again, which can move events_ around.
        const TraceEvent copy = events_.back();
        sink_(copy);
    }
}

// Returns copies, which stay valid after clear() or further events.
std::vector<TraceEvent> Trace::ofKind(const std::string& ev) const {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : events_)
        if (e.ev == ev) out.push_back(e);
    return out;
}

}  // namespace engine::headless
