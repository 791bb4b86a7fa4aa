// The grown-ups' settings as the store keeps them: defaults for missing keys and for
// values out of range, and writes that are pulled into range and flushed.

#include <gtest/gtest.h>

#include <optional>

#include "app/settings.h"
#include "engine/services.h"
#include "tests/support/game_harness.h"

namespace {

using test_support::GameHarness;

// Checks the settings functions against the store from both sides. The read cases may plant a raw
// integer under a setting's key and compare what readSetting makes of it. The write test calls
// writeSetting, inspects the raw integers by key, then counts flushes in the harness trace. Each
// test builds its own GameHarness before it touches the store.
struct ReadCase {
    Setting setting;
    std::optional<int> stored;  // nullopt: key absent
    int reads;
};

class SettingReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingReadTest, MissingOrOutOfRangeReadsTheDefault) {
    const ReadCase c = GetParam();
    GameHarness h;
    // This tests the optional, not its value, so a stored 0 is written while nullopt leaves the
    // key absent.
    if (c.stored) h->storeSet(c.setting.key, *c.stored);
    EXPECT_EQ(readSetting(c.setting), c.reads);
}

// An out-of-range value falls back to the default, not to the nearest bound: effects level -1
// reads 10, not 0.
INSTANTIATE_TEST_SUITE_P(Settings, SettingReadTest,
                         ::testing::Values(ReadCase{kTimerModeSetting, std::nullopt, 0},
                                           ReadCase{kTimerModeSetting, 1, 1},
                                           ReadCase{kTimerModeSetting, 2, 0},
                                           ReadCase{kSpeakNamesSetting, std::nullopt, 1},
                                           // A stored 0 is a choice, not a missing key.
                                           ReadCase{kSpeakNamesSetting, 0, 0},
                                           ReadCase{kMusicLevelSetting, std::nullopt, 10},
                                           ReadCase{kMusicLevelSetting, 0, 0},
                                           ReadCase{kMusicLevelSetting, 11, 10},
                                           ReadCase{kEffectsLevelSetting, std::nullopt, 10},
                                           ReadCase{kEffectsLevelSetting, -1, 10},
                                           ReadCase{kEffectsLevelSetting, 4, 4},
                                           ReadCase{kLanguageSetting, std::nullopt, Language_System},
                                           ReadCase{kLanguageSetting, 6, Language_Portuguese},
                                           ReadCase{kLanguageSetting, 7, Language_System}));

TEST(SettingWriteTest, WritesArePulledIntoRangeAndFlushed) {
    GameHarness h;
    writeSetting(kMusicLevelSetting, 14);
    writeSetting(kEffectsLevelSetting, -3);
    // Read raw, because readSetting would hide a missing clamp: a stored 14 would also read back
    // as 10.
    EXPECT_EQ(engine::store().getInteger("MusicLevel"), 10);
    EXPECT_EQ(engine::store().getInteger("EffectsLevel"), 0);
    int flushes = 0;
    for (const auto& e : h->trace().ofKind("store"))
        if (e.text("op") == "flush") ++flushes;
    // One flush for each of the two writes.
    EXPECT_EQ(flushes, 2);
}

}  // namespace
