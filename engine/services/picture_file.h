#pragma once
// The first check of every picture header reader: the file's size, taken before a byte
// of it is read, so a huge (or sparse) file is refused at once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/picture_limits.h"

namespace engine {

// The size in bytes of the regular file at path when it is at most kMaxPictureFileBytes.
inline std::optional<std::uintmax_t> pictureFileBytes(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return std::nullopt;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > kMaxPictureFileBytes) return std::nullopt;
    return bytes;
}

}  // namespace engine
