#pragma once
// Uniform random integers from a seeded generator, so a run repeats exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform in [lo, hi], both included. Same sequence for the same seed on every platform.
    int uniformInt(int lo, int hi);

private:
    std::mt19937_64 engine_{1};
};

}  // namespace engine
