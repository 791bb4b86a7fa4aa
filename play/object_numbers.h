#pragma once
// The play scene numbers its hidden objects from 1; per-object arrays have room for
// this many entries, and entry 0 is never used.

inline constexpr int kObjectArraySize = 20;

inline bool isObjectNumber(int i) { return i >= 1 && i < kObjectArraySize; }
