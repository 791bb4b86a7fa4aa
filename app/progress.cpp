/*
 * Answers which levels are open or done from one stored number, read afresh at each call that is
 * not given it.
 */
#include "app/progress.h"

#include <algorithm>

#include "app/globals.h"
#include "engine/services.h"

namespace progress {

int completedLevels() { return engine::store().getInteger(kCompleteLevelKey); }

bool isOpen(int level, int completed) {
    // With 4 completed, level 5 is open and level 6 is not.
    return level == 1 || static_cast<long long>(level) <= static_cast<long long>(completed) + 1;
}

bool isOpen(int level) { return isOpen(level, completedLevels()); }

bool isDone(int level, int completed) { return level <= completed; }

bool isDone(int level) { return isDone(level, completedLevels()); }

void recordFinished(int level) {
    engine::KeyValueStore& store = engine::store();
    // Replaying level 3 after reaching 7 keeps 7.
    store.setInteger(kCompleteLevelKey, std::max(store.getInteger(kCompleteLevelKey), level));
    store.flush();
}

void forgetAll() { engine::store().setInteger(kCompleteLevelKey, 0); }

}  // namespace progress
