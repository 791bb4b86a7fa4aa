/*
 * Resolves effect names to files, keeps the decoded chunks in a cache keyed by path, and starts
 * each one on a free mixer channel. Two arrays indexed by channel hold the id and the gain last
 * put there, and stopping, querying and volume changes all work through them. The arrays get their
 * size when the device opens, so code that touches the mixer checks open_ first. Volumes set
 * before that are stored and applied on opening.
 */
#include "engine/sdl/mixer_audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/services.h"

namespace engine::sdl {

namespace {

// NaN has to be caught before the clamp, which would let it through to the rounding in
// mixerVolume().
float unitVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Expects 0 to 1. MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int mixerVolume(float unit) { return static_cast<int>(std::lround(unit * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudioEngine::MixerAudioEngine(int channels) : channels_(std::max(1, channels)) {}

MixerAudioEngine::~MixerAudioEngine() { close(); }

bool MixerAudioEngine::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log().error(std::string("no audio device, the game goes on silently: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    // A failure here undoes the two earlier initialisations, so open() can be called again from a
    // clean start.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log().error(std::string("no audio device, the game goes on silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(channels_);
    channelOwner_.assign(static_cast<std::size_t>(channels_), 0);
    channelGain_.assign(static_cast<std::size_t>(channels_), 1.0f);
    // Channel -1 means all channels.
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    return true;
}

void MixerAudioEngine::close() {
    if (!open_) return;
    // Playback stops first, then music and chunks are freed while the mixer is still open, and the
    // libraries shut down last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& [file, loaded] : chunks_) {
        if (loaded.chunk) Mix_FreeChunk(loaded.chunk);
    }
    chunks_.clear();
    bytes_ = 0;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* MixerAudioEngine::chunk(const std::string& file) {
    // Kept by the file found, not by the name: the same name may lead to another
    // language's file after the search paths change.
    const std::optional<std::string> path = assets().resolve(file);
    if (!path) return nullptr;
    if (auto it = chunks_.find(*path); it != chunks_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.chunk;
    }
    Mix_Chunk* c = Mix_LoadWAV(path->c_str());
    if (!c) assets().reportBroken(file, Mix_GetError());
    // A failed load is stored too, as a null chunk, so later plays of that path return early
    // without decoding again.
    chunks_[*path] = LoadedEffect{c, ++uses_};
    if (c) {
        bytes_ += c->alen;
        // The new chunk is on no channel yet, so isSounding() would not protect it from being
        // freed here; it is passed as the one to keep.
        keepWithinBudget(c);
    }
    return c;
}

bool MixerAudioEngine::isSounding(const Mix_Chunk* c) const {
    for (int ch = 0; ch < channels_; ++ch) {
        // A channel still reports its last chunk after the sound has ended, so the pointer counts
        // only while the channel is playing.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    }
    return false;
}

// Each pass scans for the smallest lastUse and frees that chunk. If all that remain are sounding,
// null or the one to keep, it gives up and the total stays over budget.
void MixerAudioEngine::keepWithinBudget(const Mix_Chunk* keep) {
    while (bytes_ > budget_) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            const Mix_Chunk* c = it->second.chunk;
            if (!c || c == keep || isSounding(c)) continue;
            if (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == chunks_.end()) return;
        bytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

void MixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The old track ends before the new file is looked up, so a missing file leaves silence.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    const std::optional<std::string> path = assets().resolve(file);
    if (!path) return;
    music_ = Mix_LoadMUS(path->c_str());
    if (!music_) {
        assets().reportBroken(file, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) assets().reportBroken(file, Mix_GetError());
}

unsigned MixerAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                      float gain) {
    // The id is taken before anything can fail, so a silent play also gets its own id.
    const unsigned id = ++lastId_;
    if (!open_) return id;
    Mix_Chunk* c = chunk(file);
    if (!c) return id;
    // The last argument counts extra repeats: 0 plays once, -1 loops without end.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Every channel busy: this effect is dropped, as on a phone's mixer.
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return id;
    channelOwner_[static_cast<std::size_t>(channel)] = id;
    channelGain_[static_cast<std::size_t>(channel)] = unitVolume(gain);
    // A channel keeps its previous volume, so it is set on each play. Effects volume 0.5 with gain
    // 0.5 gives 0.25, or 32 of 128.
    Mix_Volume(channel, mixerVolume(effectsVolume_ * unitVolume(gain)));
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 left and 255 right.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void MixerAudioEngine::stopEffect(unsigned id) {
    // 0 marks a channel without an owner, so searching for it would match an unused one.
    if (!open_ || id == 0) return;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (channelOwner_[ch] != id) continue;
        // Only the id that last took the channel may stop what is on it.
        channelOwner_[ch] = 0;
        if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
        return;
    }
}

bool MixerAudioEngine::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        // The owner id stays after a sound ends by itself, so the mixer is asked as well.
        if (channelOwner_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    }
    return false;
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unitVolume(volume);
    if (!open_) return;
    // Each channel's own gain is multiplied in again, so quieter effects keep their proportion to
    // the others.
    for (std::size_t ch = 0; ch < channelGain_.size(); ++ch)
        Mix_Volume(static_cast<int>(ch), mixerVolume(effectsVolume_ * channelGain_[ch]));
}

}  // namespace engine::sdl
