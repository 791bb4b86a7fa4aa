// A copy of res/ with files missing, cut short (to a header's length: an MP3 cut
// anywhere later is still a valid, shorter sound) and replaced by garbage (pictures,
// sounds, particle files, the font): the whole loop still plays headless, each bad
// file is named in exactly one error line, and nothing crashes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/services.h"
#include "tests/reliability/game_process.h"
#include "tests/reliability/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameRun;

enum class Damage { Damage_Missing, Damage_Truncated, Damage_Garbage };

struct BadFile {
    const char* name;
    Damage damage;
    // Sounds are only looked up headless, not decoded: a sound that is there but bad
    // is named by the real mixer (checked below), not by the headless run.
    bool namedHeadless = true;
};

// Every one of these is used on the way from launch to the map after level 1's puzzle.
const BadFile kBadFiles[] = {
    {"MainTitle.png", Damage::Damage_Missing},
    {"HbObject_Item1_Number3.png", Damage::Damage_Missing},
    {"Puzzle1Part2.png", Damage::Damage_Missing},
    {"Tap Button.mp3", Damage::Damage_Missing},
    {"hint.plist", Damage::Damage_Missing},
    {"LevelSub1.png", Damage::Damage_Truncated},
    {"Hb_Background1.png", Damage::Damage_Truncated},
    {"PuzzleItem1Part4.png", Damage::Damage_Truncated},
    {"ObjectTap.mp3", Damage::Damage_Truncated, false},
    {"sparkles.plist", Damage::Damage_Truncated},
    {"Hb_Play.png", Damage::Damage_Garbage},
    {"Pv_Frame.png", Damage::Damage_Garbage},
    {"BackgroundSound.mp3", Damage::Damage_Garbage, false},
    {"fruit.plist", Damage::Damage_Garbage},
    {"Marker Felt.ttf", Damage::Damage_Garbage},
};

std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

void damage(const fs::path& file, Damage how, unsigned seed) {
    const auto size = fs::file_size(file);
    switch (how) {
        case Damage::Damage_Missing: fs::remove(file); break;
        case Damage::Damage_Truncated: fs::resize_file(file, std::min<std::uintmax_t>(size / 3, 64)); break;
        case Damage::Damage_Garbage:
            std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage(size, seed);
            break;
    }
}

// A copy of the build's res/ with the bad files of the table.
class DamagedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        res = work.path() / "assets" / "res";
        fs::create_directories(res.parent_path());
        fs::copy(fs::path(HO_RES_ROOT) / "res", res, fs::copy_options::recursive);
        unsigned seed = 1;
        for (const BadFile& bad : kBadFiles) {
            ASSERT_TRUE(fs::exists(res / bad.name)) << bad.name;
            damage(res / bad.name, bad.damage, seed++);
        }
    }

    reliability::ScratchDir work;
    fs::path res;
};

int linesNaming(const std::vector<std::string>& lines, const std::string& name) {
    int n = 0;
    for (const auto& line : lines) n += line.find(name) != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(DamagedContentTest, WholeLoopPlaysAndNamesEachBadFileOnce) {
    const fs::path data = work.path() / "data";
    const GameRun run = reliability::runGame(std::string(HO_RELIABILITY_DIR) + "/scripts/loop_to_map.txt",
                                             data.string(), res.parent_path().string(), work.str());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"SplashScreen", "MainScreen", "LevelScreen", "PlayArea",
                                                      "PuzzleView", "LevelScreen"}));
    EXPECT_NE(run.lastState().find("\"Score\":10"), std::string::npos) << run.lastState();
    EXPECT_NE(run.lastState().find("\"CompleteLevel\":1"), std::string::npos) << run.lastState();

    const std::vector<std::string> errors = run.events("error");
    for (const BadFile& bad : kBadFiles) {
        if (!bad.namedHeadless) continue;
        EXPECT_EQ(linesNaming(errors, bad.name), 1) << bad.name;
    }
    // Nothing else is reported: every error line names one of the bad files.
    for (const auto& line : errors) {
        bool known = false;
        for (const BadFile& bad : kBadFiles) known = known || line.find(bad.name) != std::string::npos;
        EXPECT_TRUE(known) << line;
    }
}

// The sounds through the real mixer on SDL's dummy driver, as a windowed run plays them.
TEST_F(DamagedContentTest, MixerNamesEachBadSoundOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> errors;
    engine::log().setSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::LogLevel_Error) errors.push_back(line);
    });
    engine::assets().clearCache();
    engine::files().clear();
    engine::files().setRoot(res.parent_path().string());
    engine::files().addSearchPath("res");
    {
        engine::sdl::MixerAudioEngine mixer;
        ASSERT_TRUE(mixer.open());
        for (int round = 0; round < 2; ++round) {
            mixer.playBackgroundMusic("BackgroundSound.mp3", true);
            for (const char* effect : {"Tap Button.mp3", "ObjectTap.mp3", "appriciate1.mp3"})
                mixer.playEffect(effect);
        }
    }
    engine::log().setSink({});
    engine::files().clear();
    engine::files().setRoot(".");
    engine::assets().clearCache();
    for (const char* name : {"BackgroundSound.mp3", "Tap Button.mp3", "ObjectTap.mp3"})
        EXPECT_EQ(linesNaming(errors, name), 1) << name;
    EXPECT_EQ(linesNaming(errors, "appriciate1.mp3"), 0);
}

}  // namespace
