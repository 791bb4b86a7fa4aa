#pragma once
// Music and effects through SDL2_mixer. Effects play on the mixer's channels; each
// play gets a new id, never reused, and a channel remembers which id last took it, so
// stopping an old id never cuts a newer sound that took its channel. A file that is
// missing or cannot be decoded is reported once (by the engine's assets) and is
// silent. Without an audio device everything is silent after one error line, and ids
// and volumes still behave. Decoded effects are kept within a byte budget, the least
// recently played freed first (never one that is sounding). An effect is bounded before
// it is decoded: a regular file, at most kMaxEffectFileBytes, at most kMaxEffectSeconds.
// The music dips under the effects named for it (duckMusicUnder) and comes back when
// the last of them ends.

#include <SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio_engine.h"

namespace engine::sdl {

class MixerAudioEngine final : public AudioEngine {
public:
    // channels: how many effects can sound at once.
    explicit MixerAudioEngine(int channels = 16);
    ~MixerAudioEngine() override;
    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

    // Opens the audio device; false (after one error line) when there is none, and the
    // engine then stays silent.
    bool open();
    bool isOpen() const { return open_; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void duckMusicUnder(std::vector<std::string> filePrefixes, float gain) override;

    // True while the effect with this id is still sounding (tests).
    bool isEffectPlaying(unsigned id) const;
    // Bytes of decoded effects kept for later plays.
    void setEffectBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t effectBytes() const { return bytes_; }
    static constexpr std::size_t kDefaultEffectBudget = 8u << 20;
    // An effect longer or larger than this is refused (named once, silent); the
    // game's longest effect lasts about two seconds and its largest file is 10 KB.
    static constexpr double kMaxEffectSeconds = 8.0;
    static constexpr std::uint64_t kMaxEffectFileBytes = 1u << 20;

private:
    struct LoadedEffect {
        Mix_Chunk* chunk = nullptr;  // null: cannot be used
        std::uint64_t lastUse = 0;
    };
    Mix_Chunk* chunk(const std::string& file);
    // The effect at path decoded, or null with the reason in `why`.
    Mix_Chunk* loadEffect(const std::string& path, std::string& why);
    // The most bytes an effect of kMaxEffectSeconds takes in the device's format.
    std::size_t maxEffectBytes() const;
    bool isSounding(const Mix_Chunk* c) const;
    void keepWithinBudget(const Mix_Chunk* keep);
    void close();
    bool ducks(const std::string& file) const;
    int freeChannel() const;
    // The music's mixer volume from its volume and whether a ducking effect sounds.
    void applyMusicVolume();
    // Called by the mixer (on its audio thread, or within a halt) when a channel ends.
    static void onChannelFinished(int channel);

    int channels_ = 16;
    bool open_ = false;
    unsigned lastId_ = 0;
    // Channel -> id of the effect that last started on it (0: none).
    std::vector<unsigned> channelOwner_;
    std::vector<float> channelGain_;  // the gain of the effect on each channel
    std::unordered_map<std::string, LoadedEffect> chunks_;
    std::uint64_t uses_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultEffectBudget;
    Mix_Music* music_ = nullptr;
    std::atomic<float> musicVolume_{1.0f};
    std::vector<std::string> duckPrefixes_;
    std::atomic<float> duckGain_{1.0f};
    // Per channel: a ducking effect sounds there. Set before the effect starts and
    // cleared by the mixer's end-of-channel call, which may come from its audio thread.
    std::unique_ptr<std::atomic<bool>[]> channelDucks_;
    std::atomic<int> ducking_{0};  // ducking effects sounding
    float effectsVolume_ = 1.0f;
};

}  // namespace engine::sdl
