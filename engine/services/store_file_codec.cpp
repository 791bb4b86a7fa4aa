// The text format of the store file (see file_store.h): encoding in the newest version,
// and one strict reader per version, chosen by the header line.

#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "crc32.h"
#include "engine/file_store.h"

namespace engine {

namespace {

constexpr std::string_view kHeaderName = "ho-store ";
constexpr std::string_view kChecksumTag = "crc32 ";
constexpr std::size_t kChecksumDigits = 8;
constexpr std::size_t kMaxKeyLength = 200;
// The longest entry line of version 2: key, space, sign and ten digits, space, checksum.
constexpr std::size_t kMaxEntryLength = kMaxKeyLength + 1 + 11 + 1 + kChecksumDigits;

using Values = std::map<std::string, std::int32_t>;

std::string hex32(std::uint32_t value) {
    char text[kChecksumDigits + 1];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

bool parseHex32(std::string_view text, std::uint32_t& out) {
    if (text.size() != kChecksumDigits) return false;
    // from_chars would also take capital digits; the encoder writes lower case only, so those are
    // refused here.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// "key value": false with the reason when the key or the number is not one the writer
// writes.
bool parsePair(std::string_view line, std::string_view& key, std::int32_t& value, std::string& why) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        why = "a line without a value";
        return false;
    }
    key = line.substr(0, space);
    const std::string_view number = line.substr(space + 1);
    if (!isValidStoreKey(key)) {
        why = "a bad key";
        return false;
    }
    std::int64_t wide = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), wide);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
        (number.size() > 1 && number[0] == '0') || number == "-0" || number.starts_with("-0")) {
        why = "a bad number for key " + std::string(key);
        return false;
    }
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        why = "a value out of range for key " + std::string(key);
        return false;
    }
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool addPair(std::string_view key, std::int32_t value, Values& values, std::string& why) {
    if (!values.emplace(std::string(key), value).second) {
        why = "key " + std::string(key) + " given twice";
        return false;
    }
    return true;
}

// Splits bytes that end in a newline into the body and its last line (without the
// newline); false when there is no last line after at least one earlier line.
bool splitLastLine(std::string_view bytes, std::string_view& body, std::string_view& last) {
    if (bytes.size() < 2 || bytes.back() != '\n') return false;
    const std::size_t lastNewline = bytes.rfind('\n', bytes.size() - 2);
    if (lastNewline == std::string_view::npos) return false;
    body = bytes.substr(0, lastNewline + 1);
    last = bytes.substr(lastNewline + 1, bytes.size() - lastNewline - 2);
    return true;
}

// The whole-file checksum line: true when it is there and matches the body.
bool fileChecksumHolds(std::string_view body, std::string_view last) {
    std::uint32_t stored = 0;
    return last.starts_with(kChecksumTag) && parseHex32(last.substr(kChecksumTag.size()), stored) &&
           crc32(body) == stored;
}

// --- version 1: "key value" lines; one checksum covers the whole file -------------------

StoreDecode decodeVersion1(std::string_view bytes, std::string_view header) {
    StoreDecode out;
    std::string_view body;
    std::string_view last;
    if (!splitLastLine(bytes, body, last)) {
        out.why = bytes.empty() || bytes.back() != '\n' ? "cut short" : "no checksum line";
        return out;
    }
    std::uint32_t stored = 0;
    if (body.size() < header.size() || !last.starts_with(kChecksumTag) ||
        !parseHex32(last.substr(kChecksumTag.size()), stored)) {
        out.why = "no checksum line";
        return out;
    }
    if (crc32(body) != stored) {
        out.why = "bad checksum";
        return out;
    }
    Values read;
    std::string_view rest = body.substr(header.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view key;
        std::int32_t value = 0;
        if (!parsePair(rest.substr(0, end), key, value, out.why) || !addPair(key, value, read, out.why))
            return out;
        rest.remove_prefix(end + 1);
    }
    out.values = std::move(read);
    out.intact = true;
    return out;
}

// --- version 2: every entry carries its own checksum ------------------------------------

// "key value checksum", the checksum over "key value".
bool parseEntry(std::string_view line, std::string_view& key, std::int32_t& value, std::string& why) {
    const std::size_t space = line.rfind(' ');
    std::uint32_t stored = 0;
    if (space == std::string_view::npos || !parseHex32(line.substr(space + 1), stored)) {
        why = "an entry without its checksum";
        return false;
    }
    const std::string_view pair = line.substr(0, space);
    if (crc32(pair) != stored) {
        why = "an entry with a bad checksum";
        return false;
    }
    return parsePair(pair, key, value, why);
}

// Reads every entry whose own checksum holds. A line that fails may be two entries
// whose newline was damaged; each byte is tried as that newline, so such damage costs
// no entry either.
void salvageEntries(std::string_view lines, Values& values, std::string& firstWhy) {
    const auto note = [&](const std::string& why) {
        if (firstWhy.empty()) firstWhy = why;
    };
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        if (line.empty() || line.starts_with(kChecksumTag)) continue;
        std::string_view key;
        std::int32_t value = 0;
        std::string why;
        if (parseEntry(line, key, value, why)) {
            if (!values.count(std::string(key))) values.emplace(std::string(key), value);
            else note("key " + std::string(key) + " given twice");
            continue;
        }
        note(why);
        if (line.size() > 2 * kMaxEntryLength + 1) continue;
        for (std::size_t at = 1; at + 1 < line.size(); ++at) {
            std::string_view leftKey;
            std::string_view rightKey;
            std::int32_t left = 0;
            std::int32_t right = 0;
            std::string ignored;
            if (parseEntry(line.substr(0, at), leftKey, left, ignored) &&
                parseEntry(line.substr(at + 1), rightKey, right, ignored)) {
                values.emplace(std::string(leftKey), left);
                values.emplace(std::string(rightKey), right);
                break;
            }
        }
    }
}

StoreDecode decodeVersion2(std::string_view bytes, std::string_view header) {
    StoreDecode out;
    std::string_view body;
    std::string_view last;
    if (splitLastLine(bytes, body, last) && body.size() >= header.size() && fileChecksumHolds(body, last)) {
        // The file is as written: it is intact when every entry reads.
        Values read;
        std::string_view rest = body.substr(header.size());
        bool allRead = true;
        while (!rest.empty() && allRead) {
            const std::size_t end = rest.find('\n');
            std::string_view key;
            std::int32_t value = 0;
            allRead = parseEntry(rest.substr(0, end), key, value, out.why) && addPair(key, value, read, out.why);
            rest.remove_prefix(end + 1);
        }
        if (allRead) {
            out.values = std::move(read);
            out.intact = true;
            return out;
        }
        salvageEntries(body.substr(header.size()), out.values, out.why);
        return out;
    }
    // Damaged somewhere: keep each entry that is still whole.
    std::string why;
    salvageEntries(bytes.substr(std::min(header.size(), bytes.size())), out.values, why);
    // The checksum line itself is not an entry.
    out.why = bytes.empty() ? "empty" : (why.empty() ? "a bad file checksum" : why);
    return out;
}

struct VersionReader {
    int version;
    StoreDecode (*read)(std::string_view bytes, std::string_view header);
};

// Every version ever written, so a newer game reads whatever an older one left.
constexpr std::array<VersionReader, 2> kReaders{{
    {1, decodeVersion1},
    {2, decodeVersion2},
}};

std::string headerFor(int version) { return std::string(kHeaderName) + std::to_string(version) + "\n"; }

}  // namespace

// The range '!' to '~' shuts out the space and the newline, which separate fields and lines in the
// file. Bytes from 0x80 up fail whether char is signed or not.
bool isValidStoreKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (const char c : key)
        if (c < '!' || c > '~') return false;
    return true;
}

std::string encodeStoreFile(const std::map<std::string, std::int32_t>& values) {
    std::string text = headerFor(kStoreFileVersion);
    for (const auto& [key, value] : values) {
        if (!isValidStoreKey(key)) continue;
        const std::string pair = key + ' ' + std::to_string(value);
        text += pair;
        text += ' ';
        text += hex32(crc32(pair));
        text += '\n';
    }
    const std::string checksum = hex32(crc32(text));
    text += kChecksumTag;
    text += checksum;
    text += '\n';
    return text;
}

StoreDecode decodeStoreFile(std::string_view bytes) {
    for (const VersionReader& reader : kReaders) {
        const std::string header = headerFor(reader.version);
        if (!bytes.starts_with(header)) continue;
        StoreDecode out = reader.read(bytes, header);
        out.version = reader.version;
        if (out.intact) out.why.clear();
        return out;
    }
    // No header this game knows. Entries that carry their own checksum are still
    // trusted (one damaged byte in the header costs nothing); anything else is refused.
    StoreDecode out;
    const std::size_t firstLine = bytes.find('\n');
    const std::string newest = headerFor(kStoreFileVersion);
    if (bytes.size() > newest.size() && bytes.starts_with(std::string_view(newest).substr(0, newest.size() - 1))) {
        // Only the header's newline was hit.
        std::string ignored;
        salvageEntries(bytes.substr(newest.size()), out.values, ignored);
    } else if (firstLine != std::string_view::npos) {
        std::string ignored;
        salvageEntries(bytes.substr(firstLine + 1), out.values, ignored);
    }
    if (out.values.empty()) {
        out.why = bytes.starts_with(kHeaderName) ? "an unknown version" : "not a store file";
    } else {
        out.why = "a damaged header";
        out.version = kStoreFileVersion;
    }
    return out;
}

bool decodeStoreFile(std::string_view bytes, std::map<std::string, std::int32_t>& values, std::string& why) {
    StoreDecode decoded = decodeStoreFile(bytes);
    why = decoded.why;
    if (!decoded.intact) {
        values.clear();
        return false;
    }
    values = std::move(decoded.values);
    return true;
}

}  // namespace engine
