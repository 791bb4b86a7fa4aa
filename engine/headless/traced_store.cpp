/*
 * Writes and flushes are traced first and then forwarded, so an event records the request, not its
 * outcome.
 */
#include "engine/headless/traced_store.h"

#include "engine/shown_text.h"

namespace engine::headless {

namespace {

// Longer than any valid key, so those are never cut.
constexpr std::size_t kShownKeyChars = 200;

}  // namespace

void TracedStore::setInteger(const std::string& key, int value) {
    // Only the traced key goes through shownText; the inner store gets it unchanged.
    trace_.emit("store", {textField("op", "set"), textField("key", shownText(key, kShownKeyChars)), intField("value", value)});
    inner_.setInteger(key, value);
}

bool TracedStore::flush() {
    trace_.emit("store", {textField("op", "flush")});
    return inner_.flush();
}

// Calls inner_ directly, since going through setInteger and flush would trace the events without
// their "by" field.
bool TracedStore::seed(const std::string& key, int value) {
    trace_.emit("store", {textField("op", "set"), textField("key", shownText(key, kShownKeyChars)), intField("value", value),
                          textField("by", "script")});
    inner_.setInteger(key, value);
    trace_.emit("store", {textField("op", "flush"), textField("by", "script")});
    return inner_.flush();
}

}  // namespace engine::headless
