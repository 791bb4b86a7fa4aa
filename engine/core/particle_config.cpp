// Reads particle files: XML property lists whose top-level dict holds the keys of
// docs/particle-files.md. Unknown keys are skipped; a known key with a value of the
// wrong type or out of range keeps its default and is reported with the file's name.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <locale>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/particle_config.h"
#include "engine/services.h"

namespace engine {

namespace {

// Far beyond any effect; keeps every later product finite.
constexpr float kMaxMagnitude = 1.0e6f;
// Upper limit for max_particles, which in turn sizes the storage each particle system reserves.
constexpr int kMaxParticlesLimit = 10000;
// 1 MiB. A file of exactly this size still loads.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// The sign a number must have, checked in addition to the magnitude limit that applies to every
// real key.
enum class RealRule { RealRule_Any, RealRule_NotNegative, RealRule_Positive };

// Ties a key in the file to the config field it fills and to the rule its value must meet.
struct RealKey {
    std::string_view name;
    float& (*field)(ParticleConfig&);
    RealRule rule = RealRule::RealRule_Any;
};

// The field is reached through a captureless lambda, which converts to a plain function pointer. A
// pointer to member would not do, since it cannot name one array element such as colorStart[0].
#define HO_REAL(key, member, rule) \
    RealKey { key, [](ParticleConfig& c) -> float& { return c.member; }, RealRule::rule }

// Keys that accept negative numbers include two where the sign has a meaning in the particle
// system: a negative duration emits without a time limit, and a negative size_end keeps each
// particle at its start size.
const RealKey kRealKeys[] = {
    HO_REAL("duration", duration, RealRule_Any),
    HO_REAL("rate", rate, RealRule_NotNegative),
    HO_REAL("life", life, RealRule_Positive),
    HO_REAL("life_var", lifeVar, RealRule_Any),
    HO_REAL("direction", direction, RealRule_Any),
    HO_REAL("direction_var", directionVar, RealRule_Any),
    HO_REAL("speed", speed, RealRule_Any),
    HO_REAL("speed_var", speedVar, RealRule_Any),
    HO_REAL("gravity_x", gravityX, RealRule_Any),
    HO_REAL("gravity_y", gravityY, RealRule_Any),
    HO_REAL("spread_x", spreadX, RealRule_Any),
    HO_REAL("spread_y", spreadY, RealRule_Any),
    HO_REAL("size_start", sizeStart, RealRule_NotNegative),
    HO_REAL("size_start_var", sizeStartVar, RealRule_Any),
    HO_REAL("size_end", sizeEnd, RealRule_Any),
    HO_REAL("size_end_var", sizeEndVar, RealRule_Any),
    HO_REAL("spin_start", spinStart, RealRule_Any),
    HO_REAL("spin_start_var", spinStartVar, RealRule_Any),
    HO_REAL("spin_end", spinEnd, RealRule_Any),
    HO_REAL("spin_end_var", spinEndVar, RealRule_Any),
    HO_REAL("color_start_r", colorStart[0], RealRule_Any),
    HO_REAL("color_start_g", colorStart[1], RealRule_Any),
    HO_REAL("color_start_b", colorStart[2], RealRule_Any),
    HO_REAL("color_start_a", colorStart[3], RealRule_Any),
    HO_REAL("color_start_var_r", colorStartVar[0], RealRule_Any),
    HO_REAL("color_start_var_g", colorStartVar[1], RealRule_Any),
    HO_REAL("color_start_var_b", colorStartVar[2], RealRule_Any),
    HO_REAL("color_start_var_a", colorStartVar[3], RealRule_Any),
    HO_REAL("color_end_r", colorEnd[0], RealRule_Any),
    HO_REAL("color_end_g", colorEnd[1], RealRule_Any),
    HO_REAL("color_end_b", colorEnd[2], RealRule_Any),
    HO_REAL("color_end_a", colorEnd[3], RealRule_Any),
    HO_REAL("color_end_var_r", colorEndVar[0], RealRule_Any),
    HO_REAL("color_end_var_g", colorEndVar[1], RealRule_Any),
    HO_REAL("color_end_var_b", colorEndVar[2], RealRule_Any),
    HO_REAL("color_end_var_a", colorEndVar[3], RealRule_Any),
};

#undef HO_REAL

// The result is a view into the caller's buffer, so it must not outlive that text. Text made only
// of blanks comes back empty.
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool parseInteger(std::string_view text, std::int64_t& out) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12" passes, while "12px" and "1.5" stop early and are
    // refused. A number too large for 64 bits fails through ec.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A whole decimal number ("12", "-0.5", "1e3"), read in the classic locale. Not
// std::from_chars: the web build's standard library has no floating-point version.
bool parseDecimal(std::string_view text, double& out) {
    // Stream extraction would skip leading blanks and accept a plus sign. The caller has already
    // removed one plus, so "++5" and "+ 5" are refused here. The empty check must come first
    // because front() needs a character.
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t') return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    // Anything left after the number refuses the text, as in "1.5x". A value too large for a
    // double, such as 1e999, sets the fail state.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = value;
    return true;
}

bool parseReal(std::string_view text, float& out) {
    text = trimmed(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0.0;
    if (!parseDecimal(text, value)) return false;
    // Checked as a double, before narrowing. The limit itself is allowed, and out keeps its old
    // value on failure.
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return false;
    out = static_cast<float>(value);
    return true;
}

// Applies key and value pairs to one config and reports the ones it refuses. A refused value never
// touches its field.
class ConfigReader {
public:
    ConfigReader(const std::string& name, ParticleConfig& config) : name_(name), config_(config) {}

    void read(std::string_view key, const pugi::xml_node& value) {
        const std::string_view type = value.name();
        // Only the element's own text is seen here. For <true/> and <false/> the tag name carries
        // the value, so the text is ignored.
        const std::string_view text = value.child_value();
        if (key == "texture") {
            if (type == "string") config_.texture = std::string(trimmed(text));
            else wrong(key, "a string");
        } else if (key == "additive") {
            if (type == "true" || type == "false") config_.additive = type == "true";
            else wrong(key, "<true/> or <false/>");
        } else if (key == "max_particles") {
            std::int64_t n = 0;
            // The range is checked on the 64-bit number before the cast, so a value such as
            // 4294967297 is refused rather than cut down to a small int.
            if (type == "integer" && parseInteger(text, n) && n >= 0 && n <= kMaxParticlesLimit)
                config_.maxParticles = static_cast<int>(n);
            else wrong(key, "an integer from 0 to " + std::to_string(kMaxParticlesLimit));
        } else if (const RealKey* entry = realKey(key)) {
            // A key that matches no branch falls through silently, which is how unknown keys are
            // skipped.
            readReal(*entry, type, text);
        }
    }

    void problem(const std::string& what) {
        log().error("particle file " + name_ + ": " + what + "; using the default");
    }

private:
    static const RealKey* realKey(std::string_view key) {
        // A linear search with an exact, case-sensitive match; the table is short and read only
        // while a file loads.
        for (const RealKey& entry : kRealKeys)
            if (entry.name == key) return &entry;
        return nullptr;
    }

    void readReal(const RealKey& entry, std::string_view type, std::string_view text) {
        float value = 0.0f;
        // Whole numbers are accepted for real keys too, so <integer>5</integer> and
        // <real>5.0</real> store the same value.
        const bool number = (type == "real" || type == "integer") && parseReal(text, value);
        const bool allowed = entry.rule == RealRule::RealRule_Any ||
                             (entry.rule == RealRule::RealRule_NotNegative && value >= 0.0f) ||
                             (entry.rule == RealRule::RealRule_Positive && value > 0.0f);
        // Both checks are needed: after a failed parse value is still 0, which would satisfy the
        // rule of 0 or more.
        if (number && allowed) {
            entry.field(config_) = value;
            return;
        }
        const char* range = entry.rule == RealRule::RealRule_Positive      ? " above 0"
                            : entry.rule == RealRule::RealRule_NotNegative ? " of 0 or more"
                                                                          : "";
        wrong(entry.name, std::string("a number") + range + " within +-1000000");
    }

    void wrong(std::string_view key, const std::string& expected) {
        problem("key '" + std::string(key) + "' should be " + expected);
    }

    // Both members are references, so the name and the config must outlive the reader.
    const std::string& name_;
    ParticleConfig& config_;
};

}  // namespace

// Returns false only when the text is not XML or lacks the <plist><dict> frame. Problems with
// single keys are logged and the result is still true. If a key appears twice, the last valid
// value stays.
bool parseParticleConfig(const std::string& xml, const std::string& name, ParticleConfig& config) {
    // Reset first, so every failing return leaves plain defaults instead of values from an earlier
    // load.
    config = ParticleConfig{};
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log().error("particle file " + name + " is not a property list (" + parsed.description() +
                    " at byte " + std::to_string(parsed.offset) + "); using the defaults");
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    pugi::xml_node dict;
    // Takes the first element under the root and passes over other node types. If there is none,
    // dict stays a null node with an empty name and the check below refuses the file.
    for (const pugi::xml_node& n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        dict = n;
        break;
    }
    if (std::string_view(root.name()) != "plist" || std::string_view(dict.name()) != "dict") {
        log().error("particle file " + name +
                    " is not a property list (no <plist><dict>); using the defaults");
        return false;
    }

    std::vector<pugi::xml_node> items;
    // Only direct children are collected, so a nested array or dict counts as one value and its
    // contents are not mistaken for keys.
    for (const pugi::xml_node& n : dict.children())
        if (n.type() == pugi::node_element) items.push_back(n);

    ConfigReader reader(name, config);
    // Pairs are found by position. For key, real, key, key, string, the first two form a pair, the
    // third item is reported as having no value, and the last two form a pair. One damaged entry
    // therefore does not shift the rest.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::string_view(items[i].name()) != "key") {
            // Appended piece by piece: "<" + std::string(...) trips GCC 12's -Wrestrict
            // false positive in optimised builds.
            std::string message = "<";
            message += items[i].name();
            message += "> found where a <key> belongs";
            reader.problem(message);
            continue;
        }
        const std::string key(trimmed(items[i].child_value()));
        // The end test comes first because items[i + 1] exists only when it is false.
        if (i + 1 == items.size() || std::string_view(items[i + 1].name()) == "key") {
            reader.problem("key '" + key + "' has no value");
            continue;
        }
        // Moves onto the value, and the loop's own increment then steps past it.
        reader.read(key, items[++i]);
    }
    return true;
}

bool loadParticleConfig(const std::string& path, ParticleConfig& config) {
    config = ParticleConfig{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log().error("particle file " + path + " cannot be read; using the defaults");
        return false;
    }
    std::string xml;
    char buffer[4096];
    // The last read usually comes up short and sets the fail state, yet gcount still tells how
    // much arrived. A 5000-byte file is appended as 4096 and then 904 bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        xml.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one buffer past the
        // limit.
        if (xml.size() > kMaxFileBytes) {
            log().error("particle file " + path + " is too large to be a particle file; using the defaults");
            return false;
        }
    }
    // The loop ends in the same way at the end of the file and on a read error; only bad() tells
    // them apart.
    if (in.bad()) {
        log().error("particle file " + path + " cannot be read; using the defaults");
        return false;
    }
    return parseParticleConfig(xml, path, config);
}

}  // namespace engine
