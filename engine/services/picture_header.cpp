#include "engine/picture_header.h"

#include <cstring>
#include <fstream>

#include "engine/png_header.h"
#include "engine/webp_header.h"
#include "picture_file.h"

namespace engine {

std::optional<Size> checkedPictureSize(const std::string& path) {
    // Nothing is opened that is not a regular file within the size limit (a pipe would
    // block the read of its first bytes).
    if (!pictureFileBytes(path)) return std::nullopt;
    char magic[4];
    {
        std::ifstream in(path, std::ios::binary);
        if (!in || !in.read(magic, sizeof magic)) return std::nullopt;
    }
    if (std::memcmp(magic, "\x89PNG", 4) == 0) return checkedPngSize(path);
    if (std::memcmp(magic, "RIFF", 4) == 0) return checkedWebpSize(path);
    return std::nullopt;
}

}  // namespace engine
