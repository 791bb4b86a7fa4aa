#pragma once
// Per-frame times of a benchmark run, reported as the p50, p90 and maximum counters
// that the busy-cycle figures quote (Google Benchmark itself only averages).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

class FrameSamples {
public:
    void add(double seconds) { samples_.push_back(seconds); }
    bool empty() const { return samples_.empty(); }

    // Adds <prefix>_p50, _p90 and _max to the state's counters, in milliseconds.
    void report(benchmark::State& state, const std::string& prefix) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        state.counters[prefix + "_p50"] = at(0.50) * 1e3;
        state.counters[prefix + "_p90"] = at(0.90) * 1e3;
        state.counters[prefix + "_max"] = samples_.back() * 1e3;
    }

private:
    double at(double quantile) const {
        const auto i = static_cast<std::size_t>(quantile * static_cast<double>(samples_.size() - 1) + 0.5);
        return samples_[std::min(i, samples_.size() - 1)];
    }

    std::vector<double> samples_;
};

}  // namespace bench
