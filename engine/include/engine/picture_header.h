#pragma once
// A picture's size read from its header, whatever its format, without decoding pixels.

#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/picture_limits.h"

namespace engine {

// The size of the picture at path, its format told by its first bytes: a PNG as
// checkedPngSize reads it, a WebP as checkedWebpSize does. nullopt for a file of any
// other kind and for one its reader refuses.
std::optional<Size> checkedPictureSize(const std::string& path);

}  // namespace engine
