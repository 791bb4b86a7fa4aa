/*
 * A recursive-descent parse over one string. parse() builds a Reader, and value() picks object(),
 * array(), string() or number() by the first character after white space; the first two call
 * value() again for what they hold. All of them advance the one index i_, and a false return goes
 * straight up until document() turns it into nullopt. Nothing rewinds after a failure, so a Reader
 * serves for one document only.
 */
#pragma once
// A small strict JSON reader for checking trace lines: keeps object keys in order and
// each number's text, so tests can check field order and number formatting.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/headless/trace.h"

namespace test_json {

struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    // A double cannot hold every integer above 2^53, and it forgets how a number was written: 0.50
    // and 0.5 give the same number but different text.
    std::string text;  // string contents, or a number's text
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    // Returns the first match. object() keeps repeated keys, so keys() lists both while this sees
    // only the earlier one. The pointer goes into members and dies with this Value.
    const Value* get(const std::string& key) const {
        for (const auto& [k, v] : members)
            if (k == key) return &v;
        return nullptr;
    }
    bool has(const std::string& key) const { return get(key) != nullptr; }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& m : members) out.push_back(m.first);
        return out;
    }
};

class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}

    std::optional<Value> document() {
        Value v;
        if (!value(v)) return std::nullopt;
        space();
        if (i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Matches a prefix only. "trueish" passes as true, and the leftover "ish" is then refused by
    // the caller, which wants a comma, a bracket or the end.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    bool value(Value& v) {
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') {
            v.type = Value::Type::String;
            return string(v.text);
        }
        if (literal("true")) {
            v.type = Value::Type::Bool;
            v.boolean = true;
            return true;
        }
        if (literal("false")) {
            v.type = Value::Type::Bool;
            return true;
        }
        // Null, like the false value above, relies on the caller passing a fresh Value whose
        // defaults already fit.
        if (literal("null")) return true;
        return number(v);
    }
    // Follows the JSON grammar, not strtod's wider one. For "01" it takes just the 0 and leaves
    // the 1 for the caller to refuse; "1." and "-" fail here.
    bool number(Value& v) {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
        if (s_[i_] == '0') {
            ++i_;
        } else {
            while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
            while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
            while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
        }
        v.type = Value::Type::Number;
        v.text = s_.substr(start, i_ - start);
        v.number = std::strtod(v.text.c_str(), nullptr);
        return true;
    }
    static bool isdigit(char c) { return c >= '0' && c <= '9'; }
    // Finds the closing quote by jumping over whatever follows a backslash, so the escaped quote
    // in "a\"b" does not end the string. The slice passed on for decoding includes both outer
    // quotes. A backslash as the last character pushes i_ past the end, which the size check after
    // the loop catches.
    bool string(std::string& out) {
        const std::size_t start = i_++;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
            if (s_[i_] == '\\') ++i_;
            ++i_;
        }
        if (i_ >= s_.size()) return false;
        ++i_;
        const auto decoded = engine::headless::jsonUnquote(s_.substr(start, i_ - start));
        if (!decoded) return false;
        out = *decoded;
        return true;
    }
    bool array(Value& v) {
        v.type = Value::Type::Array;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            Value item;
            // After a comma a value must follow, so "[1,]" fails here on the bracket.
            if (!value(item)) return false;
            v.items.push_back(std::move(item));
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ']') {
                ++i_;
                return true;
            }
            if (s_[i_++] != ',') return false;
        }
    }
    bool object(Value& v) {
        v.type = Value::Type::Object;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            space();
            std::string key;
            // The quote is checked first because string() steps over its opening character without
            // looking at it.
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            space();
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            Value item;
            if (!value(item)) return false;
            v.members.emplace_back(std::move(key), std::move(item));
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == '}') {
                ++i_;
                return true;
            }
            if (s_[i_++] != ',') return false;
        }
    }

    // Held by reference, so the input must outlive the Reader.
    const std::string& s_;
    std::size_t i_ = 0;
};

inline std::optional<Value> parse(const std::string& s) { return Reader(s).document(); }

}  // namespace test_json
