/*
 * Finds a PNG's pixel size while checking the file's chunk structure: the signature, then chunk
 * after chunk with its length and CRC, up to IEND. The size comes from IHDR, but it is returned
 * only once IEND has passed its own CRC, so a file cut short before that gives no size. Image data
 * is checksummed in blocks and not decompressed, and bytes after IEND are not looked at.
 */
#include "engine/png_header.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "crc32.h"
#include "picture_file.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

std::optional<Size> checkedPngSize(const std::string& path) {
    const std::optional<std::uintmax_t> checkedBytes = pictureFileBytes(path);
    if (!checkedBytes) return std::nullopt;
    const std::uintmax_t fileBytes = *checkedBytes;

    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto readExactly = [&](unsigned char* to, std::size_t n) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    };
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char signature[8];
    if (!readExactly(signature, 8) || std::memcmp(signature, kSignature, 8) != 0) return std::nullopt;

    std::optional<Size> found;
    std::uintmax_t at = 8;
    std::vector<unsigned char> block(64 * 1024);
    for (bool first = true;; first = false) {
        unsigned char head[8];
        if (!readExactly(head, 8)) return std::nullopt;
        const std::uint32_t length = bigEndian32(head);
        // The data must fit and leave 4 bytes for the CRC. In a 45-byte file with at = 8, 29 bytes
        // follow the chunk head, so a length of 25 passes and 26 is refused.
        if (length > fileBytes - at - 8 || fileBytes - at - 8 - length < 4) return std::nullopt;
        const bool isIhdr = std::memcmp(head + 4, "IHDR", 4) == 0;
        // The first chunk must be IHDR and no later one may be. The fixed length of 13 also means
        // its data arrives in one block, which the copy into ihdr relies on.
        if (first != isIhdr || (isIhdr && length != 13)) return std::nullopt;
        // The CRC covers the type and the data, read a block at a time.
        std::uint32_t crc = crc32Update(kCrc32Start, std::string_view(reinterpret_cast<const char*>(head + 4), 4));
        unsigned char ihdr[13] = {};
        for (std::uint32_t left = length; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, block.size());
            if (!readExactly(block.data(), n)) return std::nullopt;
            if (isIhdr) std::memcpy(ihdr, block.data(), 13);
            crc = crc32Update(crc, std::string_view(reinterpret_cast<const char*>(block.data()), n));
            left -= static_cast<std::uint32_t>(n);
        }
        unsigned char stored[4];
        if (!readExactly(stored, 4) || crc32Finish(crc) != bigEndian32(stored)) return std::nullopt;
        if (isIhdr) {
            const std::uint64_t w = bigEndian32(ihdr);
            const std::uint64_t h = bigEndian32(ihdr + 4);
            if (!pictureSizeAllowed(w, h)) return std::nullopt;
            found = Size{static_cast<float>(w), static_cast<float>(h)};
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0) return found;
        // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each.
        at += 12 + std::uintmax_t{length};
    }
}

}  // namespace engine
