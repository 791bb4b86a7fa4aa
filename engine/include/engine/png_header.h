#pragma once
// The size of a PNG file read from its header, without decoding any pixels
// (engine/picture_header.h tells a PNG from a WebP).

#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/picture_limits.h"

namespace engine {

// The width and height of the PNG at path when the file is a regular file of at most
// kMaxPictureFileBytes, its header's size keeps to kMaxPictureSide and
// kMaxPicturePixelBytes, and every chunk from IHDR to IEND is present whole with a good
// CRC-32. The chunks are read through a small buffer and the pixels are not inflated.
// nullopt for anything else (missing, not a PNG, too large, cut short, damaged).
std::optional<Size> checkedPngSize(const std::string& path);

}  // namespace engine
