// ho-monkey: seeded monkey runs of the headless game, with per-screen figures.
//
//   ho-monkey [--seeds FIRST-LAST | --seed N] [--events N] [--assets DIR]
//
// Each seed runs --events events on a fresh data directory. The exit status is 1 when
// an invariant broke; the line printed names the seed and the event, and
// `ho-monkey --seed N --events E` repeats that run exactly.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <system_error>

#include "tests/reliability/monkey.h"

namespace {

// Returns 2, so a wrong command line can be told apart from a broken invariant, which exits with
// 1.
int usage(const std::string& why) {
    std::cerr << "ho-monkey: " << why << "\nusage: ho-monkey [--seeds FIRST-LAST | --seed N] [--events N] [--assets DIR]\n";
    return 2;
}

bool parseCount(const std::string& text, unsigned long long& out) {
    // strtoull alone would accept a sign, leading spaces or trailing letters, so "-5", " 5" and
    // "5x" are refused here first, and so is an empty string.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long first = 1, last = 1, events = 20000;
    std::string assets = HO_RES_ROOT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A missing value becomes an empty string, which the checks below refuse, so an option at
        // the end of the line gets a usage message.
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--seed") {
            if (!parseCount(value, first)) return usage("bad --seed " + value);
            // A single seed is a range of one, so the loop below needs no special case.
            last = first;
        } else if (arg == "--seeds") {
            const auto dash = value.find('-');
            // "3-7" splits into 3 and 7. "3-" fails on its empty half, "1-2-3" because "2-3" is
            // not all digits, and "7-3" because the range runs backwards.
            if (dash == std::string::npos || !parseCount(value.substr(0, dash), first) ||
                !parseCount(value.substr(dash + 1), last) || last < first)
                return usage("bad --seeds " + value);
        } else if (arg == "--events") {
            if (!parseCount(value, events) || events == 0) return usage("bad --events " + value);
        } else if (arg == "--assets") {
            if (value.empty()) return usage("--assets needs a directory");
            assets = value;
        } else {
            return usage("unknown option " + arg);
        }
        // Skips the value just used. This relies on every option taking exactly one value; a plain
        // flag would swallow the argument after it.
        ++i;
    }

    namespace fs = std::filesystem;
    std::map<std::string, long> perScreen;
    long total = 0;
    int broken = 0;
    for (unsigned long long seed = first; seed <= last; ++seed) {
        std::cerr << "ho-monkey: seed " << seed << ", " << events << " events\n";
        // Process id and seed are both in the name, so runs side by side and successive seeds
        // don't share a store. For process 4242 and seed 7 it ends in ho-monkey-4242-7.
        const fs::path data = fs::temp_directory_path() /
                              ("ho-monkey-" + std::to_string(getpid()) + "-" + std::to_string(seed));
        std::error_code ec;
        // A directory left under the same name would bring old progress with it, and the first
        // start expects CompleteLevel to be 0. With an error_code these calls don't throw when the
        // file system refuses.
        fs::remove_all(data, ec);
        fs::create_directories(data, ec);
        reliability::MonkeyOptions options;
        options.seed = seed;
        options.events = static_cast<long>(events);
        options.assetsRoot = assets;
        options.dataDir = data.string();
        const reliability::MonkeyReport report = reliability::runMonkey(options);
        fs::remove_all(data, ec);
        std::cout << reliability::describe(report) << std::flush;
        for (const auto& [screen, n] : report.eventsPerScreen) perScreen[screen] += n;
        total += report.events;
        // A broken seed is counted and the loop goes on, so one run reports on the whole range.
        if (!report.violation.empty()) {
            ++broken;
            std::cout << "  repeat with: ho-monkey --seed " << seed << " --events " << events << "\n";
        }
    }
    std::cout << "total: " << total << " events";
    for (const auto& [screen, n] : perScreen) std::cout << ", " << screen << " " << n;
    std::cout << "; " << broken << " seed(s) broke an invariant\n";
    return broken ? 1 : 0;
}
