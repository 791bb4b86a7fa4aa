#pragma once
// The grown-ups' settings, kept as integers in the key-value store. A missing key, or a
// stored value outside a setting's range, reads as that setting's default; the defaults
// are the game as a child who never opens the grown-ups' corner plays it.

#include <array>

#include "app/language_table.h"

struct Setting {
    const char* key;
    int defaultValue;
    int lowest;
    int highest;
};

enum TimerModeValue { TimerMode_Countdown = 0, TimerMode_Relaxed = 1 };
// This numbering is stored and never changes.
enum LanguageValue {
    Language_System = 0,
    Language_English = 1,
    Language_French = 2,
    Language_German = 3,
    Language_Spanish = 4,
    Language_Italian = 5,
    Language_Portuguese = 6,
};
static_assert(Language_Portuguese == kLanguageCount, "each language of the table has its LanguageValue");

inline constexpr Setting kTimerModeSetting{"TimerMode", TimerMode_Countdown, 0, 1};
inline constexpr Setting kSpeakNamesSetting{"SpeakNames", 1, 0, 1};
inline constexpr Setting kMusicLevelSetting{"MusicLevel", 10, 0, 10};
inline constexpr Setting kEffectsLevelSetting{"EffectsLevel", 10, 0, 10};
inline constexpr Setting kLanguageSetting{"Language", Language_System, Language_System, kLanguageCount};

// In the order the runner's `state` reports them.
inline constexpr std::array<Setting, 5> kAllSettings{kTimerModeSetting, kSpeakNamesSetting, kMusicLevelSetting,
                                                     kEffectsLevelSetting, kLanguageSetting};

// The stored value, or the default when it is missing or out of range.
int readSetting(const Setting& setting);
// Stores value (pulled into the range) and flushes.
void writeSetting(const Setting& setting, int value);

bool relaxedClockChosen();
// The volumes the sound switch turns on, 0..1, from the grown-ups' levels 0..10.
float musicVolumeLevel();
float effectsVolumeLevel();
bool spokenNamesChosen();
