/*
 * Computes CRC-32 one byte at a time from a 256-entry table built at compile time.
 */
#include "crc32.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Works off the eight bits of the index, lowest first; 0xEDB88320 is the polynomial with
        // its bits reversed to match.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();

}  // namespace

std::uint32_t crc32Update(std::uint32_t running, std::string_view bytes) {
    std::uint32_t c = running;
    // One lookup replaces eight single-bit steps.
    for (const char ch : bytes) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c;
}

std::uint32_t crc32(std::string_view bytes) { return crc32Finish(crc32Update(kCrc32Start, bytes)); }

}  // namespace engine
