// The SDL2_mixer audio engine on SDL's dummy audio driver (no sound card needed):
// ids are never reused and an old id never stops a newer sound on its channel;
// missing or broken files and a missing device are reported once and stay silent; the
// music dips under a voice and comes back after it.

#include <SDL_mixer.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "engine/sdl/mixer_audio_engine.h"
#include "sdl_fixture.h"

namespace {

// A second of 16-bit mono silence as a WAV file.
void writeSilentWav(const std::filesystem::path& path) {
    const std::uint32_t rate = 22050;
    // Two bytes per mono sample: 22050 * 2 = 44100 bytes for one second.
    const std::uint32_t bytes = rate * 2;
    std::ofstream out(path, std::ios::binary);
    // These helpers write the number's bytes as they lie in memory, which matches the
    // little-endian WAV fields on a little-endian machine.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    // Zero is the silent level for signed 16-bit samples.
    const std::string silence(bytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, so it is removed again rather than
        // set to an empty value.
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

class MixerAudioEngineTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"loop.wav", "b.wav", "c.wav", "say_one.wav", "say_two.wav"})
            writeSilentWav(dir_.path() / name);
        std::ofstream(dir_.path() / "broken.mp3", std::ios::binary) << "no sound in here";
    }

    // As a member it is set before SetUp and the test body run, so each engine opened there sees
    // the dummy driver.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(MixerAudioEngineTest, AnOldIdNeverStopsANewerSoundOnItsChannel) {
    engine::sdl::MixerAudioEngine audio(1);  // one channel, so the second sound must reuse it
    ASSERT_TRUE(audio.open()) << (errors_.empty() ? "" : errors_.front());

    // Looping keeps the one-second clip sounding, so the checks do not depend on how fast the test
    // runs.
    const unsigned first = audio.playEffect("loop.wav", true);
    ASSERT_TRUE(audio.isEffectPlaying(first));
    // The channel is halted through the mixer itself, not stopEffect, so the engine has not been
    // asked to drop the first id.
    Mix_HaltChannel(0);  // the first clip ends by itself
    const unsigned second = audio.playEffect("loop.wav", true);
    ASSERT_TRUE(audio.isEffectPlaying(second));
    EXPECT_NE(first, second);

    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second)) << "stopping the finished clip's id cut the newer sound";
    EXPECT_EQ(Mix_Playing(0), 1);

    audio.stopEffect(second);
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_EQ(Mix_Playing(0), 0);
    audio.stopEffect(0);
    audio.stopEffect(9999);  // unknown ids do nothing
}

TEST_F(MixerAudioEngineTest, DecodedEffectsStayWithinTheBudgetButASoundingOneIsKept) {
    engine::sdl::MixerAudioEngine audio(4);
    ASSERT_TRUE(audio.open());
    const unsigned sounding = audio.playEffect("loop.wav", true);
    // The three WAV files have the same contents, so this one size measures each of them.
    const std::size_t one = audio.effectBytes();
    ASSERT_GT(one, 0u);
    // The looping clip alone fills this budget, so each further clip goes over it.
    audio.setEffectBudget(one);
    // Stopped at once, b.wav is silent by the time c.wav needs room, which makes it the one that
    // can be freed.
    audio.stopEffect(audio.playEffect("b.wav", true));
    EXPECT_EQ(audio.effectBytes(), 2 * one) << "loop.wav is sounding and b.wav was just played";
    audio.playEffect("c.wav", true);
    EXPECT_EQ(audio.effectBytes(), 2 * one) << "b.wav, silent and least recent, was freed";
    EXPECT_TRUE(audio.isEffectPlaying(sounding));
    EXPECT_TRUE(audio.isEffectPlaying(audio.playEffect("b.wav")));  // loaded again when played again
}

TEST_F(MixerAudioEngineTest, IdsAreNeverReusedWhateverHappensToTheSound) {
    engine::sdl::MixerAudioEngine audio(2);
    ASSERT_TRUE(audio.open());
    std::set<unsigned> ids;
    for (int i = 0; i < 5; ++i) {
        const unsigned played = audio.playEffect("loop.wav", true);  // the third and later find no free channel
        const unsigned missing = audio.playEffect("absent.mp3");
        // Stopping the sound in the round that started it frees its channel, and the next round
        // must still get a new id.
        audio.stopEffect(played);
        ids.insert(played);
        ids.insert(missing);
    }
    // Five rounds with two ids each; the set drops duplicates, so a reused id would leave fewer
    // than 10. A missing file gets an id too, and 0 is never handed out.
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(MixerAudioEngineTest, MissingAndBrokenFilesAreReportedOnceAndSilent) {
    engine::sdl::MixerAudioEngine audio;
    ASSERT_TRUE(audio.open());
    // Three rounds, so a report made on each attempt would be counted three times instead of once.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(audio.isEffectPlaying(audio.playEffect("absent.mp3")));
        EXPECT_FALSE(audio.isEffectPlaying(audio.playEffect("broken.mp3")));
        audio.playBackgroundMusic("absent music.mp3", true);
    }
    EXPECT_EQ(errorsMentioning("absent.mp3"), 1);
    EXPECT_EQ(errorsMentioning("broken.mp3"), 1);
    EXPECT_EQ(errorsMentioning("absent music.mp3"), 1);
}

TEST_F(MixerAudioEngineTest, VolumesMapOntoTheMixerAndApplyToEveryChannel) {
    engine::sdl::MixerAudioEngine audio(4);
    ASSERT_TRUE(audio.open());
    const unsigned id = audio.playEffect("loop.wav", true);
    ASSERT_TRUE(audio.isEffectPlaying(id));

    struct Case {
        float set;
        float reads;
        int mixer;
    };
    // Values are clamped to 0..1 and then scaled to the mixer's 0..128: 0.5 gives 64, 2.0 reads
    // back as 1.0 and gives 128, and -1.0 gives 0.
    for (const Case c : {Case{0.5f, 0.5f, 64}, Case{0.0f, 0.0f, 0}, Case{2.0f, 1.0f, MIX_MAX_VOLUME},
                         Case{-1.0f, 0.0f, 0}, Case{1.0f, 1.0f, MIX_MAX_VOLUME}}) {
        audio.setEffectsVolume(c.set);
        audio.setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.reads) << c.set;
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.reads) << c.set;
        // A volume of -1 only asks the mixer for the current value and changes nothing.
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), c.mixer) << "channel " << ch << " at " << c.set;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.set;
    }
    // A sound started while silent stays silent.
    audio.setEffectsVolume(0.0f);
    audio.playEffect("loop.wav", true);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 0);
}

TEST_F(MixerAudioEngineTest, MusicDipsWhileAVoiceSpeaksAndComesBackAfterTheLast) {
    engine::sdl::MixerAudioEngine audio(4);
    ASSERT_TRUE(audio.open());
    audio.playBackgroundMusic("loop.wav", true);
    audio.setBackgroundMusicVolume(0.8f);
    audio.duckMusicUnder({"say_"}, 0.5f);
    const int full = 102;   // 0.8 of the mixer's range
    const int dipped = 51;  // and half of that
    ASSERT_EQ(Mix_VolumeMusic(-1), full);

    // Another effect leaves the music alone.
    audio.playEffect("loop.wav", true);
    EXPECT_EQ(Mix_VolumeMusic(-1), full);

    // A voice "ends by itself" here as a halt of its channel: the mixer makes the same
    // end-of-sound call either way.
    const auto channelSounding = [](int before) {
        for (int ch = 0; ch < 4; ++ch)
            if (Mix_Playing(ch) && !(before & (1 << ch))) return ch;
        return -1;
    };
    const auto playingMask = [] {
        int mask = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (Mix_Playing(ch)) mask |= 1 << ch;
        return mask;
    };
    int before = playingMask();
    const unsigned one = audio.playEffect("say_one.wav", true);
    const int oneChannel = channelSounding(before);
    ASSERT_GE(oneChannel, 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), dipped);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.8f) << "the volume the game set reads back unchanged";

    before = playingMask();
    const unsigned two = audio.playEffect("say_two.wav", true);
    const int twoChannel = channelSounding(before);
    ASSERT_GE(twoChannel, 0);
    Mix_HaltChannel(oneChannel);
    EXPECT_FALSE(audio.isEffectPlaying(one));
    EXPECT_EQ(Mix_VolumeMusic(-1), dipped) << "one voice still speaks";

    // The game's own volume calls still count while the music is down.
    audio.setBackgroundMusicVolume(0.4f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 26);
    Mix_HaltChannel(twoChannel);
    EXPECT_EQ(Mix_VolumeMusic(-1), 51) << "back to the game's volume after the last voice";

    // Stopped by the game, a voice lifts the dip as well; the sound switch's silence stays silence.
    const unsigned three = audio.playEffect("say_one.wav", true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 26);
    audio.stopEffect(three);
    EXPECT_EQ(Mix_VolumeMusic(-1), 51);
    audio.setBackgroundMusicVolume(0.0f);
    audio.playEffect("say_two.wav", true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    (void)two;
}

TEST_F(MixerAudioEngineTest, MusicLoopsFromAFileOnTheSearchPath) {
    engine::sdl::MixerAudioEngine audio;
    ASSERT_TRUE(audio.open());
    audio.playBackgroundMusic("loop.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MixerAudioEngineTest, Mp3EffectsPlay) {
    engine::sdl::MixerAudioEngine audio;
    ASSERT_TRUE(audio.open());
    bool mp3 = false;
    // Effects are loaded as chunks, so the chunk decoder list is the one that matters, not the
    // music decoders.
    for (int i = 0; i < Mix_GetNumChunkDecoders(); ++i) mp3 = mp3 || std::string(Mix_GetChunkDecoder(i)) == "MP3";
    EXPECT_TRUE(mp3) << "this SDL2_mixer cannot decode MP3 effects";

    const std::filesystem::path res = std::filesystem::path(HO_RES_ROOT) / "res";
    // The decoder check above has already been recorded when the rest is skipped.
    if (!std::filesystem::exists(res / "Tap Button.mp3")) GTEST_SKIP() << "no generated res/ in this build";
    engine::files().setRoot(HO_RES_ROOT);
    engine::files().addSearchPath("res");
    EXPECT_TRUE(audio.isEffectPlaying(audio.playEffect("Tap Button.mp3", true)));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A long sound in a small file: 8-bit mono at 8 kHz, `seconds` long.
void writeLongQuietWav(const std::filesystem::path& path, std::uint32_t seconds) {
    const std::uint32_t rate = 8000;
    const std::uint32_t bytes = rate * seconds;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out << "data";
    u32(bytes);
    const std::string quiet(bytes, static_cast<char>(128));
    out.write(quiet.data(), static_cast<std::streamsize>(quiet.size()));
}

// Files at effects' names that must never stall, crash or fill the memory: each is
// refused before it is decoded, named once, and silent; the game's own effects play.
TEST_F(MixerAudioEngineTest, SoundBombsAreRefusedNamedOnceAndSilent) {
    namespace fs = std::filesystem;
    // A sparse 100 GB file (takes no room), a pipe with no writer, a directory, and a
    // two-minute sound in a file of under a megabyte (it would decode to 40 MB).
    {
        std::ofstream(dir_.path() / "huge.mp3", std::ios::binary) << "ID3";
        fs::resize_file(dir_.path() / "huge.mp3", 100ull << 30);
    }
    ASSERT_EQ(mkfifo((dir_.path() / "pipe.mp3").c_str(), 0644), 0);
    fs::create_directory(dir_.path() / "folder.mp3");
    writeLongQuietWav(dir_.path() / "long.wav", 120);
    ASSERT_LT(fs::file_size(dir_.path() / "long.wav"), engine::sdl::MixerAudioEngine::kMaxEffectFileBytes);

    engine::sdl::MixerAudioEngine audio;
    ASSERT_TRUE(audio.open());
    for (const char* bomb : {"huge.mp3", "pipe.mp3", "folder.mp3", "long.wav"}) {
        SCOPED_TRACE(bomb);
        for (int tap = 0; tap < 3; ++tap) EXPECT_FALSE(audio.isEffectPlaying(audio.playEffect(bomb)));
        EXPECT_EQ(errorsMentioning(bomb), 1) << "named once";
    }
    EXPECT_LT(audio.effectBytes(), 1u << 20) << "nothing of them was kept";
    // A short effect still plays.
    EXPECT_TRUE(audio.isEffectPlaying(audio.playEffect("loop.wav", true)));

    // Every effect the game ships stays within the limits.
    const fs::path res = fs::path(HO_RES_ROOT) / "res";
    if (!fs::exists(res / "Tap Button.mp3")) return;
    errors_.clear();
    engine::files().setRoot(HO_RES_ROOT);
    engine::files().addSearchPath("res");
    int effects = 0;
    for (const auto& entry : fs::recursive_directory_iterator(res)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".mp3" || name == "BackgroundSound.mp3") continue;
        const std::string relative = fs::relative(entry.path(), res).string();
        audio.stopEffect(audio.playEffect(relative));
        ++effects;
    }
    EXPECT_GT(effects, 30);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(MixerAudioEngineTest, WithoutADeviceItGoesOnSilentlyAfterOneErrorLine) {
    // This inner object saves the fixture's "dummy" value and puts it back at the end of the test;
    // the fixture's own object then restores what was there before.
    ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
    engine::sdl::MixerAudioEngine audio;
    EXPECT_FALSE(audio.open());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_.front().find("silently"), std::string::npos) << errors_.front();

    // Ids are still handed out without a device, non-zero and distinct, so callers need no special
    // case.
    const unsigned a = audio.playEffect("loop.wav");
    const unsigned b = audio.playEffect("loop.wav");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio.stopEffect(a);
    audio.playBackgroundMusic("loop.wav", true);
    // The volume is remembered although there is no channel to apply it to.
    audio.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.25f);
    // Still the one line from open: none of the calls since then added another.
    EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
