#pragma once
// The size of a PNG file read from its header, without decoding any pixels.

#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

// The width and height of the PNG at path when every chunk from IHDR to IEND is
// present whole with a good CRC-32; the pixels are not inflated. nullopt for anything
// else (missing, not a PNG, cut short, damaged).
std::optional<Size> checkedPngSize(const std::string& path);

}  // namespace engine
