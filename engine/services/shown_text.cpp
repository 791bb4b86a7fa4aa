/*
 * Turns any bytes into text without raw control characters: printable ASCII and valid UTF-8
 * sequences pass through, and other bytes become escapes. shownText walks the input and asks
 * letterLength about each byte from 0x80 up that it reaches. A bad sequence costs only its first
 * byte, so reading resumes at the very next one.
 */
#include "engine/shown_text.h"

#include <cstdio>

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at text[i] that is not a C1 control, else 0.
std::size_t letterLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned int low = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        low = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        low = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    // Keeps the payload bits of the lead byte: for 0xE2, n is 3, the mask is 0x0F and cp starts as
    // 2.
    unsigned int cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The low bound refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates and C1
    // controls are refused too.
    if (cp < low || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F)) return 0;
    return n;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t maxChars) {
    std::string shown;
    std::size_t i = 0;
    // maxChars counts letters and escapes, not output bytes: a bell byte counts once but adds the
    // four characters \x07.
    for (std::size_t chars = 0; i < text.size() && chars < maxChars; ++chars) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? letterLength(text, i) : 0; n > 0) {
            shown.append(text.substr(i, n));
            i += n;
        } else {
            char escaped[8];
            if (c == '\n') {
                std::snprintf(escaped, sizeof escaped, "\\n");
            } else if (c == '\t') {
                std::snprintf(escaped, sizeof escaped, "\\t");
            } else if (c == '\r') {
                std::snprintf(escaped, sizeof escaped, "\\r");
            } else {
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            }
            shown += escaped;
            ++i;
        }
    }
    // The number is the size of the whole input, not of the part left out.
    if (i < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace engine
