#pragma once
// The key-value store as the game sees it in a headless run: every write and flush
// goes to the real store underneath and into the trace as a `store` event. Reads are
// not traced.

#include <string>

#include "engine/headless/trace.h"
#include "engine/key_value_store.h"

namespace engine::headless {

class TracedStore : public KeyValueStore {
public:
    // inner is not owned and must outlive this object.
    TracedStore(KeyValueStore& inner, Trace& trace) : inner_(inner), trace_(trace) {}

    int getInteger(const std::string& key) override { return inner_.getInteger(key); }
    bool hasInteger(const std::string& key) override { return inner_.hasInteger(key); }
    void setInteger(const std::string& key, int value) override;
    bool flush() override;
    StoreState state() override { return inner_.state(); }

    // A value left by an earlier run (the script's `store` command): set and flushed
    // through the same store, and marked "by":"script" in the trace so it is never
    // mistaken for a write of the game.
    bool seed(const std::string& key, int value);

private:
    KeyValueStore& inner_;
    Trace& trace_;
};

}  // namespace engine::headless
