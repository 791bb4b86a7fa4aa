#pragma once
// Music and sound effects. Effects are issued whatever the volumes; silence comes from
// the two volumes (0..1). Every effect play returns a new id that is never reused, so
// stopping an old id never stops a newer sound.

#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // Stops the effect with that id if it is still playing; unknown ids do nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    // Speech over the music: while an effect whose file name begins with one of these
    // prefixes sounds, the music plays at `gain` (0..1) of its volume, and at its volume
    // again once the last such effect has ended. The volume read back stays the one set.
    // A backend that mixes nothing may ignore it.
    virtual void duckMusicUnder(std::vector<std::string> filePrefixes, float gain) {
        (void)filePrefixes;
        (void)gain;
    }
};

// A backend that plays nothing but keeps ids and volumes (the default).
class SilentAudioEngine : public AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void setBackgroundMusicVolume(float v) override { music_ = v; }
    float backgroundMusicVolume() const override { return music_; }
    void setEffectsVolume(float v) override { effects_ = v; }
    float effectsVolume() const override { return effects_; }

private:
    unsigned lastId_ = 0;
    float music_ = 1.0f;
    float effects_ = 1.0f;
};

}  // namespace engine
