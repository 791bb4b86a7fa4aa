#pragma once
// CRC-32 (the IEEE polynomial used by zip and PNG), for detecting damaged files.

#include <cstdint>
#include <string_view>

namespace engine {

std::uint32_t crc32(std::string_view bytes);

}  // namespace engine
