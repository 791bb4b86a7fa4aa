#pragma once
// CRC-32 (the IEEE polynomial used by zip and PNG), for detecting damaged files.

#include <cstdint>
#include <string_view>

namespace engine {

std::uint32_t crc32(std::string_view bytes);

// The same in pieces: crc32Finish(crc32Update(crc32Update(kCrc32Start, a), b)) is the
// CRC-32 of a followed by b.
inline constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;
std::uint32_t crc32Update(std::uint32_t running, std::string_view bytes);
constexpr std::uint32_t crc32Finish(std::uint32_t running) { return running ^ 0xFFFFFFFFu; }

}  // namespace engine
