// The service registry: what the host installed, else a safe default.

#include "engine/services.h"

#include "engine/memory_store.h"

namespace engine {

namespace {

struct Registry {
    SilentAudioEngine silentAudio;
    MemoryStore memoryStore;  // until the host installs its store
    NoHostBridge noBridge;
    NoAdPlugin noAds;
    AllContentHere allContent;
    FileSearch files;
    Random random;
    Log log;
    Assets assets;

    AudioEngine* audio = nullptr;
    KeyValueStore* store = nullptr;
    HostBridge* bridge = nullptr;
    AdPlugin* ads = nullptr;
    ContentArrival* content = nullptr;
};

Registry& registry() {
    // Never destroyed, so nodes and services torn down at exit can still log.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

AudioEngine& audio() {
    Registry& r = registry();
    return r.audio ? *r.audio : r.silentAudio;
}

KeyValueStore& store() {
    Registry& r = registry();
    return r.store ? *r.store : r.memoryStore;
}

HostBridge& bridge() {
    Registry& r = registry();
    return r.bridge ? *r.bridge : r.noBridge;
}

AdPlugin& ads() {
    Registry& r = registry();
    return r.ads ? *r.ads : r.noAds;
}

ContentArrival& content() {
    Registry& r = registry();
    return r.content ? *r.content : r.allContent;
}

FileSearch& files() { return registry().files; }
Random& random() { return registry().random; }
Log& log() { return registry().log; }
Assets& assets() { return registry().assets; }

void installAudio(AudioEngine* a) { registry().audio = a; }
void installStore(KeyValueStore* s) { registry().store = s; }
void installBridge(HostBridge* b) { registry().bridge = b; }
void installAds(AdPlugin* p) { registry().ads = p; }
void installContent(ContentArrival* c) { registry().content = c; }

}  // namespace engine
