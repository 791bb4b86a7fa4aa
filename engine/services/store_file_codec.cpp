// The text format of the store file (see file_store.h): encoding and strict decoding.

#include <charconv>
#include <cstdio>
#include <limits>

#include "crc32.h"
#include "engine/file_store.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "ho-store 1\n";
// The header without its version number, which lets the decoder tell another version from a file
// of another kind.
constexpr std::string_view kHeaderName = "ho-store ";
constexpr std::string_view kChecksumTag = "crc32 ";
constexpr std::size_t kChecksumDigits = 8;
constexpr std::size_t kMaxKeyLength = 200;

bool parseHex32(std::string_view text, std::uint32_t& out) {
    if (text.size() != kChecksumDigits) return false;
    // from_chars would also take capital digits; the encoder writes lower case only, so those are
    // refused here.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// Adds one "key value" line, passed without its newline, to values, or sets why and returns false.
bool decodeLine(std::string_view line, std::map<std::string, std::int32_t>& values,
                std::string& why) {
    // A key holds no space, so the first one ends it. A second space lands in the number, where
    // the end check below refuses it.
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        why = "a line without a value";
        return false;
    }
    const std::string_view key = line.substr(0, space);
    const std::string_view number = line.substr(space + 1);
    if (!isValidStoreKey(key)) {
        why = "a bad key";
        return false;
    }
    // Parsed as 64 bits so that 2147483648 is reported as out of range and not as a bad number;
    // only what overflows 64 bits counts as bad.
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        why = "a bad number for key " + std::string(key);
        return false;
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        why = "a value out of range for key " + std::string(key);
        return false;
    }
    // emplace keeps the existing entry and reports false, which is how a repeated key is noticed.
    if (!values.emplace(std::string(key), static_cast<std::int32_t>(value)).second) {
        why = "key " + std::string(key) + " given twice";
        return false;
    }
    return true;
}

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
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        // Skipped because a space or newline inside a key would break the line format for the
        // whole file.
        if (!isValidStoreKey(key)) continue;
        text += key;
        text += ' ';
        text += std::to_string(value);
        text += '\n';
    }
    char checksum[kChecksumDigits + 1];
    // Taken before the tag is appended, so it covers the header and all value lines but not its
    // own line.
    std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(crc32(text)));
    text += kChecksumTag;
    text += checksum;
    text += '\n';
    return text;
}

bool decodeStoreFile(std::string_view bytes, std::map<std::string, std::int32_t>& values,
                     std::string& why) {
    // Emptied first and filled only after the last line has passed, so a refusal at any step
    // leaves no values behind.
    values.clear();
    if (!bytes.starts_with(kHeader)) {
        why = bytes.starts_with(kHeaderName) ? "an unknown version" : "not a store file";
        return false;
    }
    // back() is valid here: the header matched, so bytes is not empty.
    if (bytes.back() != '\n') {
        why = "cut short";
        return false;
    }
    // The checksum line is the last line; it covers every byte before it.
    const std::size_t lastStart = bytes.rfind('\n', bytes.size() - 2) + 1;
    const std::string_view body = bytes.substr(0, lastStart);
    // The last line without its newline. An empty store is 26 bytes: 11 of header, then 15 of
    // checksum line, so lastStart is 11 and last has 14 characters.
    const std::string_view last = bytes.substr(lastStart, bytes.size() - 1 - lastStart);
    std::uint32_t stored = 0;
    // When the header stands alone, lastStart is 0 and the header itself would be taken for the
    // checksum line.
    if (lastStart < kHeader.size() || !last.starts_with(kChecksumTag) ||
        !parseHex32(last.substr(kChecksumTag.size()), stored)) {
        why = "no checksum line";
        return false;
    }
    if (crc32(body) != stored) {
        why = "bad checksum";
        return false;
    }
    std::map<std::string, std::int32_t> read;
    std::string_view rest = body.substr(kHeader.size());
    while (!rest.empty()) {
        // Found each time, because body ends just after a newline; end + 1 therefore cannot wrap.
        const std::size_t end = rest.find('\n');
        if (!decodeLine(rest.substr(0, end), read, why)) return false;
        rest.remove_prefix(end + 1);
    }
    values = std::move(read);
    return true;
}

}  // namespace engine
