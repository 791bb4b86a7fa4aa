#include "engine/picture_header.h"

#include <cstring>
#include <fstream>

#include "engine/png_header.h"
#include "engine/webp_header.h"

namespace engine {

std::optional<Size> checkedPictureSize(const std::string& path) {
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
