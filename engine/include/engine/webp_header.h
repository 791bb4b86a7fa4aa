#pragma once
// The size of a WebP file read from its RIFF header, without decoding any pixels
// (engine/picture_header.h tells a PNG from a WebP).

#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/picture_limits.h"

namespace engine {

// The width and height of the WebP at path when the file is a regular file of at most
// kMaxPictureFileBytes holding "RIFF", an even length within the file, "WEBP" and whole
// chunks filling that length, the first of them one of
//   VP8  (lossy): a key frame's tag, the start code 9d 01 2a, 14-bit width and height;
//   VP8L (lossless): the signature byte 2f, 14-bit width - 1 and height - 1;
//   VP8X (extended): 24-bit canvas width - 1 and height - 1;
// and that size keeps to kMaxPictureSide and kMaxPicturePixelBytes. Only chunk headers
// are read past the first chunk's size fields. nullopt for anything else.
std::optional<Size> checkedWebpSize(const std::string& path);

}  // namespace engine
