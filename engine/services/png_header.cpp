#include "engine/png_header.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "crc32.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

std::optional<Size> checkedPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    std::optional<Size> found;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t length = bigEndian32(chunk);
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string_view typeAndData(reinterpret_cast<const char*>(chunk + 4), length + 4);
        if (crc32(typeAndData) != bigEndian32(chunk + 8 + length)) return std::nullopt;
        if (at == 8) {
            if (length != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
            const std::uint32_t w = bigEndian32(chunk + 8);
            const std::uint32_t h = bigEndian32(chunk + 12);
            if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
            found = Size{static_cast<float>(w), static_cast<float>(h)};
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return found;
        at += length + 12;
    }
    return std::nullopt;
}

}  // namespace engine
