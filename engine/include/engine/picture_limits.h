#pragma once
// The limits a picture file must keep to be decoded at all: a file or a header that
// claims more is a bad picture, so no file can make the game allocate gigabytes.

#include <cstdint>

namespace engine {

// Far beyond any picture of the game (the largest is a 2048 x 1536 double-density scene).
inline constexpr std::uint32_t kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixelBytes = 64ull << 20;  // at 4 bytes a pixel
inline constexpr std::uint64_t kMaxPictureFileBytes = 32ull << 20;

// True when a header's width x height keeps to kMaxPictureSide and kMaxPicturePixelBytes.
constexpr bool pictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height * 4 <= kMaxPicturePixelBytes;
}

}  // namespace engine
