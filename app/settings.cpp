#include "app/settings.h"

#include <algorithm>

#include "engine/services.h"

int readSetting(const Setting& setting) {
    engine::KeyValueStore& store = engine::store();
    if (!store.hasInteger(setting.key)) return setting.defaultValue;
    const int value = store.getInteger(setting.key);
    if (value < setting.lowest || value > setting.highest) return setting.defaultValue;
    return value;
}

void writeSetting(const Setting& setting, int value) {
    engine::KeyValueStore& store = engine::store();
    store.setInteger(setting.key, std::clamp(value, setting.lowest, setting.highest));
    store.flush();
}

bool isRelaxedClock() { return readSetting(kTimerModeSetting) == TimerMode_Relaxed; }

bool speaksNames() { return readSetting(kSpeakNamesSetting) == 1; }
