/*
 * Reads and writes settings by their Setting records, so key, default and range come from one
 * place.
 */
#include "app/settings.h"

#include <algorithm>

#include "engine/services.h"

int readSetting(const Setting& setting) {
    engine::KeyValueStore& store = engine::store();
    if (!store.hasInteger(setting.key)) return setting.defaultValue;
    const int value = store.getInteger(setting.key);
    // Out of range means the default, not the nearest limit: a stored TimerMode of 5 reads as 0,
    // though writeSetting() would have stored 5 as 1.
    if (value < setting.lowest || value > setting.highest) return setting.defaultValue;
    return value;
}

void writeSetting(const Setting& setting, int value) {
    engine::KeyValueStore& store = engine::store();
    store.setInteger(setting.key, std::clamp(value, setting.lowest, setting.highest));
    store.flush();
}

bool relaxedClockChosen() { return readSetting(kTimerModeSetting) == TimerMode_Relaxed; }

// Level 7 gives 0.7.
float musicVolumeLevel() { return static_cast<float>(readSetting(kMusicLevelSetting)) / 10.0f; }

float effectsVolumeLevel() { return static_cast<float>(readSetting(kEffectsLevelSetting)) / 10.0f; }

bool spokenNamesChosen() { return readSetting(kSpeakNamesSetting) == 1; }
