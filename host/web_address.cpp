/*
 * Measures the scheme, which must be in lower case, then checks the length and scans the bytes.
 */
#include "host/web_address.h"

bool isWebAddress(std::string_view text) {
    std::size_t scheme = 0;
    if (text.starts_with("https://")) {
        scheme = 8;
    } else if (text.starts_with("http://")) {
        scheme = 7;
    } else {
        return false;
    }
    if (text.size() <= scheme || text.size() > kMaxWebAddressBytes) return false;
    // As unsigned char, bytes from 0x80 up compare above a space, so UTF-8 text passes.
    for (unsigned char c : text) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}
