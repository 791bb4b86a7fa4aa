#pragma once
// The size of a PNG file read from its header, without decoding any pixels, and the
// limits a picture must keep to be decoded at all: a file or a header that claims more
// is a bad picture, so no file can make the game allocate gigabytes.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

// Far beyond any picture of the game (the largest is the 1024 x 768 canvas).
inline constexpr std::uint32_t kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixelBytes = 64ull << 20;  // at 4 bytes a pixel
inline constexpr std::uint64_t kMaxPictureFileBytes = 32ull << 20;

// The width and height of the PNG at path when the file is a regular file of at most
// kMaxPictureFileBytes, its header's size keeps to kMaxPictureSide and
// kMaxPicturePixelBytes, and every chunk from IHDR to IEND is present whole with a good
// CRC-32. The chunks are read through a small buffer and the pixels are not inflated.
// nullopt for anything else (missing, not a PNG, too large, cut short, damaged).
std::optional<Size> checkedPngSize(const std::string& path);

}  // namespace engine
