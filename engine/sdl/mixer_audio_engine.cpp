/*
 * Plays background music and short effects through SDL_mixer, and carries on silently when no
 * audio device opens. An effect's name is resolved to a path, decoded once into a cache kept near
 * a byte budget, then started on a channel that records its id and gain, so later stops and volume
 * changes find it. Effects whose names match a prefix lower the music while they sound. That count
 * is shared with the mixer's audio thread through atomics, and the end-of-channel callback brings
 * it down again. Playing, stopping and asking do nothing until open() has succeeded.
 */
#include "engine/sdl/mixer_audio_engine.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace engine::sdl {

namespace {

// Brings a volume into 0 to 1. NaN would pass through clamp and reach lround, so anything not
// finite becomes silence.
float unitVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Maps 0 to 1 onto the mixer's integer scale: with MIX_MAX_VOLUME at 128, 0.5 gives 64.
int mixerVolume(float unit) { return static_cast<int>(std::lround(unit * MIX_MAX_VOLUME)); }

// The mixer's end-of-channel call has no user data; one engine has the mixer open at a time.
std::atomic<MixerAudioEngine*> openEngine{nullptr};

}  // namespace

MixerAudioEngine::MixerAudioEngine(int channels) : channels_(std::max(1, channels)) {}

MixerAudioEngine::~MixerAudioEngine() { close(); }

// Repeating the call is harmless. Each failure undoes what was started before it, so the engine
// stays closed and open() can be tried again.
bool MixerAudioEngine::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log().error(std::string("no audio device, the game goes on silently: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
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
    channelDucks_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(channels_));
    ducking_ = 0;
    // Set before the callback is registered, and after the per-channel arrays exist, because the
    // callback reaches those arrays through this pointer.
    openEngine = this;
    Mix_ChannelFinished(&MixerAudioEngine::onChannelFinished);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    applyMusicVolume();
    return true;
}

void MixerAudioEngine::close() {
    if (!open_) return;
    // The callback is still registered here, so halting the channels also lifts any dip.
    // Everything must be silent before the chunks are freed below, as the mixer plays straight
    // from their memory.
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    openEngine = nullptr;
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

// Returns the decoded effect, owned by the cache, or null. The pointer holds only until a later
// load evicts it or close() runs, though a chunk that is sounding is not evicted.
Mix_Chunk* MixerAudioEngine::chunk(const std::string& file) {
    // Kept by the file found, not by the name: the same name may lead to another
    // language's file after the search paths change.
    const std::optional<std::string> path = assets().resolve(file);
    if (!path) return nullptr;
    // A file that failed has an entry with a null chunk, so it is neither decoded nor reported
    // again before close().
    if (auto it = chunks_.find(*path); it != chunks_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.chunk;
    }
    std::string why;
    Mix_Chunk* c = loadEffect(*path, why);
    if (!c) assets().reportBroken(file, why);
    chunks_[*path] = LoadedEffect{c, ++uses_};
    if (c) {
        bytes_ += c->alen;
        // The new chunk is not sounding yet, so it is passed along to keep it from being evicted
        // by its own arrival.
        keepWithinBudget(c);
    }
    return c;
}

// An effect is short: the file is checked to be a regular file within the size limit
// before a byte is read, its length is asked of the decoder before it is decoded, and
// the decoded sound must fit too. Nothing at an effect's name can make the game wait,
// read gigabytes or decode hours.
Mix_Chunk* MixerAudioEngine::loadEffect(const std::string& path, std::string& why) {
    // Without O_NONBLOCK, opening a named pipe would block until something writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    std::vector<unsigned char> bytes;
    // Asked of the open descriptor, so the file checked is the very one read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxEffectFileBytes) {
        why = "a file of " + std::to_string(st.st_size) + " bytes, more than an effect may have (" +
              std::to_string(kMaxEffectFileBytes) + ")";
    } else {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Reaching the end early, as when the file shrank after fstat, also ends the loop; the
            // length comparison below then rejects it.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done != bytes.size()) why = "cannot be read whole";
    }
    ::close(fd);
    if (!why.empty()) return nullptr;

    // Each call makes a fresh stream over the same bytes, which the loader closes (the argument
    // 1). The bytes must outlive the probe, which may read from them until it is freed.
    const auto memory = [&] { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); };
    // The decoder's own count of the length, from the header or a scan of the frames.
    if (Mix_Music* probe = Mix_LoadMUS_RW(memory(), 1)) {
        const double seconds = Mix_MusicDuration(probe);
        Mix_FreeMusic(probe);
        // An unknown length comes back negative and passes here; the check of the decoded size
        // below still applies.
        if (seconds > kMaxEffectSeconds) {
            why = "a sound of " + std::to_string(static_cast<long>(seconds)) + " s, longer than an effect may be (" +
                  std::to_string(static_cast<int>(kMaxEffectSeconds)) + " s)";
            return nullptr;
        }
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(memory(), 1);
    if (!c) {
        why = Mix_GetError();
        return nullptr;
    }
    if (c->alen > maxEffectBytes()) {
        Mix_FreeChunk(c);
        why = "a sound longer than an effect may be (" + std::to_string(static_cast<int>(kMaxEffectSeconds)) + " s)";
        return nullptr;
    }
    return c;
}

// The most bytes an effect may take in the device's own format, which decoded chunks are converted
// to. At 44100 Hz in 16-bit stereo a frame is 4 bytes, so each second allows 176400 bytes.
std::size_t MixerAudioEngine::maxEffectBytes() const {
    int frequency = MIX_DEFAULT_FREQUENCY;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int channels = 2;
    Mix_QuerySpec(&frequency, &format, &channels);
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<std::size_t>(channels);
    return static_cast<std::size_t>(kMaxEffectSeconds * frequency) * frameBytes;
}

bool MixerAudioEngine::isSounding(const Mix_Chunk* c) const {
    for (int ch = 0; ch < channels_; ++ch) {
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    }
    return false;
}

// Frees the least recently used chunks until the total fits. Failed entries hold no bytes and are
// skipped. When only keep and sounding chunks are left it gives up, so the total can stay above
// the budget.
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

// The old music is stopped and freed first, so a missing or broken file leaves silence rather than
// the previous track.
void MixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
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
    applyMusicVolume();
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) assets().reportBroken(file, Mix_GetError());
}

// Returns a fresh id even when nothing starts; stopEffect() and isEffectPlaying() then find no
// channel for it. Pitch is ignored.
unsigned MixerAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                      float gain) {
    const unsigned id = ++lastId_;
    if (!open_) return id;
    Mix_Chunk* c = chunk(file);
    if (!c) return id;
    int channel = -1;
    if (ducks(file)) {
        // Marked on its channel before it starts, so its end always lifts the dip.
        channel = freeChannel();
        if (channel < 0) return id;
        ++ducking_;
        channelDucks_[static_cast<std::size_t>(channel)] = true;
        applyMusicVolume();
        if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
            // The exchange lets only one side lower the count, this branch or the end-of-channel
            // callback, whichever clears the flag first.
            if (channelDucks_[static_cast<std::size_t>(channel)].exchange(false)) --ducking_;
            applyMusicVolume();
            return id;
        }
    } else {
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    // Every channel busy: this effect is dropped, as on a phone's mixer.
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return id;
    channelOwner_[static_cast<std::size_t>(channel)] = id;
    channelGain_[static_cast<std::size_t>(channel)] = unitVolume(gain);
    Mix_Volume(channel, mixerVolume(effectsVolume_ * unitVolume(gain)));
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Panning only quietens the far side: 0 gives 255 and 255, while 0.5 gives 128 left and 255
    // right.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void MixerAudioEngine::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (channelOwner_[ch] != id) continue;
        // Only the id that last took the channel may stop what is on it.
        channelOwner_[ch] = 0;
        // Halting runs the end-of-channel callback, which lifts the dip if this effect caused one.
        if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
        return;
    }
}

bool MixerAudioEngine::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        // The owner id stays on the channel after a natural end, so the mixer has to be asked as
        // well.
        if (channelOwner_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    }
    return false;
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
    if (open_) applyMusicVolume();
}

// New prefixes count for effects started afterwards; the new gain applies at once to a dip already
// in force.
void MixerAudioEngine::duckMusicUnder(std::vector<std::string> filePrefixes, float gain) {
    duckPrefixes_ = std::move(filePrefixes);
    duckGain_ = unitVolume(gain);
    if (open_) applyMusicVolume();
}

// Matches the start of the name after the last slash: "a/b_1.mp3" is tested as "b_1.mp3", so the
// prefix "b_" matches. An empty prefix matches nothing.
bool MixerAudioEngine::ducks(const std::string& file) const {
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return std::any_of(duckPrefixes_.begin(), duckPrefixes_.end(),
                       [&](const std::string& prefix) { return !prefix.empty() && name.rfind(prefix, 0) == 0; });
}

int MixerAudioEngine::freeChannel() const {
    // A channel whose last ducking effect has not yet been seen to end is not free.
    for (int ch = 0; ch < channels_; ++ch) {
        if (!Mix_Playing(ch) && !channelDucks_[static_cast<std::size_t>(ch)]) return ch;
    }
    return -1;
}

void MixerAudioEngine::applyMusicVolume() {
    // The count may change on the audio thread while the volume is set; set it again
    // until it matches the count read after.
    for (int tries = 0; tries < 4; ++tries) {
        const int sounding = ducking_;
        // However many ducking effects overlap, the gain applies once: volume 0.8 with gain 0.25
        // gives 0.2, or 26 of 128.
        Mix_VolumeMusic(mixerVolume(musicVolume_ * (sounding > 0 ? duckGain_.load() : 1.0f)));
        if (ducking_ == sounding) return;
    }
}

// Runs on the audio thread when a sound ends by itself, and on the calling thread when a channel
// is halted, hence the atomic flags and count.
void MixerAudioEngine::onChannelFinished(int channel) {
    MixerAudioEngine* self = openEngine;
    if (!self || channel < 0 || channel >= self->channels_) return;
    if (self->channelDucks_[static_cast<std::size_t>(channel)].exchange(false)) {
        --self->ducking_;
        self->applyMusicVolume();
    }
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unitVolume(volume);
    if (!open_) return;
    // Each channel keeps its own gain, so a sounding effect holds its loudness relative to the
    // others.
    for (std::size_t ch = 0; ch < channelGain_.size(); ++ch)
        Mix_Volume(static_cast<int>(ch), mixerVolume(effectsVolume_ * channelGain_[ch]));
}

}  // namespace engine::sdl
