#pragma once
// Process-wide game state shared by the scenes. Starts from these values in every
// process and is never saved; only "CompleteLevel" in the store survives a restart.

#include <cstdint>

extern std::int32_t WhichLevel;      // level being played or last picked, 1..30
extern std::int32_t whichMapSelect;  // level-map page shown, 1..10
extern bool isMusic;                 // sound switch (not stored)
extern bool isIphone5;               // the window at launch was not 1024x768 or 2048x1536
extern bool isFirstTime;             // background music already started in this process
extern std::int32_t Score;           // objects found since the process started

// The stored progress key: number of the level whose puzzle was finished last.
inline constexpr const char* kCompleteLevelKey = "CompleteLevel";

// Puts every global back to its start value (a new process, for tests).
void resetGlobals();
