/*
 * Passes writes and flushes to an inner store, tracing each before it runs, so a record shows an
 * attempt, not its success.
 */
#include "engine/headless/traced_store.h"

namespace engine::headless {

void TracedStore::setInteger(const std::string& key, int value) {
    trace_.emit("store", {textField("op", "set"), textField("key", key), intField("value", value)});
    inner_.setInteger(key, value);
}

bool TracedStore::flush() {
    trace_.emit("store", {textField("op", "flush")});
    return inner_.flush();
}

// Calls inner_ directly: going through setInteger and flush would emit records without the "by"
// field that marks these.
bool TracedStore::seed(const std::string& key, int value) {
    trace_.emit("store", {textField("op", "set"), textField("key", key), intField("value", value),
                          textField("by", "script")});
    inner_.setInteger(key, value);
    trace_.emit("store", {textField("op", "flush"), textField("by", "script")});
    return inner_.flush();
}

}  // namespace engine::headless
