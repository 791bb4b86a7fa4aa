#pragma once
// Audio without a device: every call is kept in a list and written to the trace as a
// `sound` event. Effect ids count from 1 and are never reused. Sound files are looked
// up like the real backend does, so a missing one is reported (once) as it would be.

#include <string>
#include <utility>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/headless/trace.h"

namespace engine::headless {

class RecordingAudioEngine : public AudioEngine {
public:
    enum class Op { Op_Music, Op_Effect, Op_Stop, Op_MusicVolume, Op_EffectsVolume };
    struct Call {
        Op op = Op::Op_Music;
        std::string file;   // music and effects
        bool loop = false;  // music and effects
        unsigned id = 0;    // effects (the id handed out) and stops
        float volume = 0.0f;  // volumes, after clamping to 0..1
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;  // effects
    };

    explicit RecordingAudioEngine(Trace& trace) : trace_(trace) {}

    void playBackgroundMusic(const std::string& file, bool loop) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return music_; }
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effects_; }

    // Kept for the tests to read, not traced: the ducking happens in a real mixer.
    void duckMusicUnder(std::vector<std::string> filePrefixes, float gain) override {
        duckPrefixes_ = std::move(filePrefixes);
        duckGain_ = gain;
    }
    const std::vector<std::string>& duckPrefixes() const { return duckPrefixes_; }
    float duckGain() const { return duckGain_; }

    const std::vector<Call>& calls() const { return calls_; }
    // The file of the last playBackgroundMusic call; empty before any.
    const std::string& music() const { return musicFile_; }

private:
    Trace& trace_;
    std::vector<Call> calls_;
    std::string musicFile_;
    std::vector<std::string> duckPrefixes_;
    float duckGain_ = 1.0f;
    unsigned lastId_ = 0;
    float music_ = 1.0f;
    float effects_ = 1.0f;
};

}  // namespace engine::headless
