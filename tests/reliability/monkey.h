#pragma once
// The monkey: the real game, headless, under seeded random events (taps and drags
// anywhere or on the running screen's buttons and pieces, several fingers, cancels,
// back and other keys, background and foreground, waits of random length), with the
// game's invariants checked after every event. The same seed repeats a run exactly.
//
// When the game ends itself (the quit button) the monkey starts it again on the same
// data directory, as a player would, so stored progress is checked across processes.
// HO_MONKEY_TRACE=1 in the environment prints every event to standard error.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace reliability {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    long events = 20000;
    // Directory that holds res/.
    std::string assetsRoot;
    // The store's data directory; it should start empty.
    std::string dataDir;
    // Called after each event (numbered from 0), before the checks; tests use it to
    // plant the faults the checks must catch.
    std::function<void(long)> afterEvent;
};

struct MonkeyReport {
    std::uint64_t seed = 0;
    long events = 0;
    // Events sent while each screen was running, by the name of its layer class.
    std::map<std::string, long> eventsPerScreen;
    // Screens that started running, by name.
    std::map<std::string, long> screensEntered;
    long finds = 0;
    long puzzlesCompleted = 0;  // flushes of "CompleteLevel" by the game
    int highestCompleteLevel = 0;
    long restarts = 0;        // the game ended itself and was started again
    long leakChecks = 0;      // node and call counts compared after a scene switch
    long errorEvents = 0;     // `error` lines in the trace
    std::string firstError;
    // Empty when every invariant held; else the first one broken, with the event.
    std::string violation;
};

MonkeyReport runMonkey(const MonkeyOptions& options);

// One line per figure, for logs and the README's figures.
std::string describe(const MonkeyReport& report);

}  // namespace reliability
