/*
 * Turns sound requests into records: each one adds a Call to calls_ and emits a `sound` event with
 * the same values. The two play methods then resolve the file through assets(). Effects get an id
 * counted up in lastId_, and stopEffect records the id it is given. Volumes are clamped before
 * they are stored, so the member, the call and the event agree.
 */
#include "engine/headless/recording_audio_engine.h"

#include <cmath>

#include "engine/headless/asset_path.h"
#include "engine/services.h"

namespace engine::headless {

namespace {

// Brings a volume into 0..1. Infinity counts as 0, like NaN, and not as full volume: 1.5 gives 1,
// but +inf gives 0.
float clampVolume(float v) {
    if (!std::isfinite(v) || v < 0.0f) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Call call;
    call.op = Op::Op_Music;
    call.file = file;
    call.loop = loop;
    calls_.push_back(call);
    // Holds the latest request only; earlier music stays visible in calls_.
    musicFile_ = file;
    std::vector<TraceField> fields{textField("op", "music"), textField("file", file)};
    appendPathField(fields, file);
    fields.push_back(boolField("loop", loop));
    trace_.emit("sound", std::move(fields));
    assets().resolve(file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    Call call;
    call.op = Op::Op_Effect;
    call.file = file;
    call.loop = loop;
    // Counted up before use, so the call, the event and the return value carry the same new id.
    call.id = ++lastId_;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    calls_.push_back(call);
    std::vector<TraceField> fields{textField("op", "effect"), textField("file", file)};
    appendPathField(fields, file);
    fields.insert(fields.end(), {intField("id", call.id), boolField("loop", loop), floatField("pitch", pitch),
                                 floatField("pan", pan), floatField("gain", gain)});
    trace_.emit("sound", std::move(fields));
    assets().resolve(file);
    return call.id;
}

// The id is not checked against earlier effects: an unknown or already stopped one is recorded
// just the same.
void RecordingAudioEngine::stopEffect(unsigned id) {
    Call call;
    call.op = Op::Op_Stop;
    call.id = id;
    calls_.push_back(call);
    trace_.emit("sound", {textField("op", "stop"), intField("id", id)});
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    music_ = clampVolume(volume);
    Call call;
    call.op = Op::Op_MusicVolume;
    call.volume = music_;
    calls_.push_back(call);
    trace_.emit("sound", {textField("op", "volume"), floatField("music", music_)});
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effects_ = clampVolume(volume);
    Call call;
    call.op = Op::Op_EffectsVolume;
    call.volume = effects_;
    calls_.push_back(call);
    trace_.emit("sound", {textField("op", "volume"), floatField("effects", effects_)});
}

}  // namespace engine::headless
