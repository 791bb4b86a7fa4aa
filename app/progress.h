#pragma once
// How far a child has come, as values: which levels are open and which are done. The
// one stored fact is "CompleteLevel" (kCompleteLevelKey), the highest level whose
// jigsaw was finished (0 or absent: none); these read and write that stored value and
// keep no copy of it.

namespace progress {

// The stored value, 0 when absent.
int completedLevels();

// Level 1 is always open; any other level is open once the level before it is done.
// Worked in a wider type, so the largest stored values cannot overflow.
bool isOpen(int level, int completed);
bool isOpen(int level);
// A level is done once its jigsaw was finished, or a later one's.
bool isDone(int level, int completed);
bool isDone(int level);

// The jigsaw of `level` was finished: the stored value becomes the higher of itself and
// `level` (replaying an earlier level locks nothing after the best one reached), and
// the store is flushed.
void recordFinished(int level);
// Every level but the first is locked again; the caller flushes (with the rest of a
// reset).
void forgetAll();

}  // namespace progress
