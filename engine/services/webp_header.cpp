/*
 * Finds a WebP picture's size from the first chunk of its RIFF container. checkedWebpSize checks
 * the 12-byte file header, then walks the chunks; firstChunkSize judges the first one by its type,
 * its length and at most its first 10 bytes. Later chunks are stepped over unread, but their
 * lengths must fill the RIFF length exactly before the size is returned. Bytes after the RIFF end
 * are ignored.
 */
#include "engine/webp_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "picture_file.h"

namespace engine {

namespace {

std::uint32_t littleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    // Starts at the last byte, the most significant: 2C 01 gives 0x012C, which is 300. More than 4
    // bytes would not fit the result.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The picture size the first chunk gives (its type, its first bytes, its length).
std::optional<Size> firstChunkSize(const unsigned char* type, const unsigned char* data, std::uint32_t length) {
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (std::memcmp(type, "VP8 ", 4) == 0) {
        // Ten bytes hold the 3-byte frame tag, the 3-byte start code and two 2-byte sizes. Shorter
        // chunks leave zeros in data, so the length has to be tested first.
        if (length < 10) return std::nullopt;
        const std::uint32_t tag = littleEndian(data, 3);
        const bool keyFrame = (tag & 1) == 0;
        const std::uint32_t version = (tag >> 1) & 7;
        const bool shown = ((tag >> 4) & 1) != 0;
        const std::uint32_t firstPartition = tag >> 5;
        // Only a shown key frame is accepted, and its first partition must fit in what follows
        // those ten bytes.
        if (!keyFrame || version > 3 || !shown || firstPartition > length - 10) return std::nullopt;
        if (data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) return std::nullopt;
        w = littleEndian(data + 6, 2) & 0x3fff;  // the top two bits are an upscaling hint
        h = littleEndian(data + 8, 2) & 0x3fff;
    } else if (std::memcmp(type, "VP8L", 4) == 0) {
        if (length < 5 || data[0] != 0x2f) return std::nullopt;
        const std::uint32_t bits = littleEndian(data + 1, 4);
        if ((bits >> 29) != 0) return std::nullopt;  // only version 0 exists
        // Width and height are 14 bits each and stored less one: 639 | (479 << 14) gives 640 by
        // 480.
        w = (bits & 0x3fff) + 1;
        h = ((bits >> 14) & 0x3fff) + 1;
    } else if (std::memcmp(type, "VP8X", 4) == 0) {
        if (length != 10) return std::nullopt;
        // Here the sizes are 24 bits each, also stored less one, after 4 bytes of flags and
        // reserved space.
        w = std::uint64_t{littleEndian(data + 4, 3)} + 1;
        h = std::uint64_t{littleEndian(data + 7, 3)} + 1;
    } else {
        return std::nullopt;
    }
    if (!pictureSizeAllowed(w, h)) return std::nullopt;
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

std::optional<Size> checkedWebpSize(const std::string& path) {
    const std::optional<std::uintmax_t> fileBytes = pictureFileBytes(path);
    if (!fileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto readExactly = [&](unsigned char* to, std::size_t n) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    };

    unsigned char riff[12];
    if (!readExactly(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WEBP", 4) != 0)
        return std::nullopt;
    // The length counts what follows it: "WEBP" and at least one chunk header.
    const std::uint32_t riffLength = littleEndian(riff + 4, 4);
    // The test for 12 bytes comes first so that *fileBytes - 8 cannot wrap below zero.
    if (*fileBytes < 12 || riffLength % 2 != 0 || riffLength < 4 + 8 || riffLength > *fileBytes - 8) return std::nullopt;
    const std::uintmax_t end = 8 + std::uintmax_t{riffLength};

    std::optional<Size> found;
    for (std::uintmax_t at = 12; at < end;) {
        unsigned char head[8];
        if (end - at < 8 || !readExactly(head, 8)) return std::nullopt;
        const std::uint32_t length = littleEndian(head + 4, 4);
        // Chunks are padded to an even size: a length of 5 takes 6 bytes. The 64-bit sum keeps a
        // length of 0xFFFFFFFF from wrapping to 0.
        const std::uintmax_t padded = std::uintmax_t{length} + (length & 1);
        // Needed because seeking past the end of a file does not fail by itself; this is what
        // catches a chunk longer than its container.
        if (padded > end - at - 8) return std::nullopt;
        std::uintmax_t skip = padded;
        if (at == 12) {
            unsigned char data[10] = {};
            const std::size_t n = std::min<std::size_t>(length, sizeof data);
            if (!readExactly(data, n)) return std::nullopt;
            found = firstChunkSize(head, data, length);
            if (!found) return std::nullopt;
            // These bytes are already consumed, so the seek below must cover only the remainder
            // and the padding.
            skip -= n;
        }
        at += 8 + padded;
        if (!in.seekg(static_cast<std::streamoff>(skip), std::ios::cur)) return std::nullopt;
    }
    return found;
}

}  // namespace engine
