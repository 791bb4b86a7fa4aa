#include "engine/random.h"

namespace engine {

int Random::uniformInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    // Our own mapping of the 64-bit output (standard distributions differ between
    // libraries): reject the few values that would make some results likelier.
    const std::uint64_t range =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) + 1u;
    const std::uint64_t rejectBelow = (0u - range) % range;  // 2^64 mod range
    std::uint64_t r = engine_();
    while (r < rejectBelow) r = engine_();
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(r % range));
}

}  // namespace engine
