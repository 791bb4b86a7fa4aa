#pragma once
// The process-wide services the game and the engine call. The host installs its
// backends once at start-up; each accessor has a safe default until then.

#include "engine/ad_plugin.h"
#include "engine/assets.h"
#include "engine/audio_engine.h"
#include "engine/content_arrival.h"
#include "engine/file_search.h"
#include "engine/host_bridge.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/random.h"

namespace engine {

AudioEngine& audio();
KeyValueStore& store();
FileSearch& files();
Random& random();
Log& log();
HostBridge& bridge();
AdPlugin& ads();
Assets& assets();
ContentArrival& content();

// Installing null restores the default. The objects are not owned.
void installAudio(AudioEngine* a);
void installStore(KeyValueStore* s);
void installBridge(HostBridge* b);
void installAds(AdPlugin* p);
void installContent(ContentArrival* c);

}  // namespace engine
