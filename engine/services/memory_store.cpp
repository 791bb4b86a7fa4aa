/*
 * Keeps integers by key in a map in memory, so nothing written here reaches a file.
 */
#include "engine/memory_store.h"

#include "engine/file_store.h"
#include "engine/services.h"
#include "engine/shown_text.h"

namespace engine {

int MemoryStore::getInteger(const std::string& key) {
    // Uses find, not operator[], so asking for an unknown key adds no entry.
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::setInteger(const std::string& key, int value) {
    if (!isValidStoreKey(key)) {
        log().error("store: key \"" + shownText(key, 60) +
                    "\" ignored: a key is 1 to 200 printable characters without spaces");
        return;
    }
    values_[key] = value;
}

}  // namespace engine
