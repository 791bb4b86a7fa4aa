/*
 * Keeps each level's stickers as the bits of one stored integer and answers questions about them.
 * Reading goes through collectedStickers(), which turns damaged values into an empty page, so the
 * other queries need no checks of their own for damage. collectSticker() builds on the same
 * reading and flushes at once, while clearAlbum() leaves the flush to its caller.
 */
#include "app/album.h"

#include <bit>
#include <cstddef>

#include "app/globals.h"
#include "engine/services.h"

namespace {

bool isAlbumLevel(int level) { return level >= 1 && level <= kAlbumLevels; }

// Five things give (1 << 5) - 1 = 31, the value of a full page.
unsigned allBits(int level) { return (1u << static_cast<unsigned>(albumThingCount(level))) - 1u; }

}  // namespace

std::string albumKey(int level) { return "Album" + std::to_string(level); }

int albumThingCount(int level) {
    if (!isAlbumLevel(level)) return 0;
    return layout::kObjectPlaces[static_cast<std::size_t>(level - 1)].count;
}

unsigned collectedStickers(int level) {
    if (!isAlbumLevel(level)) return 0;
    const int stored = engine::store().getInteger(albumKey(level));
    if (stored < 0) return 0;
    const auto bits = static_cast<unsigned>(stored);
    // With five things, a stored 32 has a bit outside 31 and reads as 0.
    return (bits & ~allBits(level)) == 0 ? bits : 0u;
}

bool hasSticker(int level, int thing) {
    if (thing < 1 || thing > albumThingCount(level)) return false;
    return (collectedStickers(level) >> static_cast<unsigned>(thing - 1)) & 1u;
}

int stickerCount(int level) { return std::popcount(collectedStickers(level)); }

// The level check is needed: outside the album both sides are 0 and would compare as full.
bool albumPageFull(int level) { return isAlbumLevel(level) && collectedStickers(level) == allBits(level); }

void collectSticker(int level, int thing) {
    if (thing < 1 || thing > albumThingCount(level) || hasSticker(level, thing)) return;
    // A damaged value reads as 0 here, so the next find replaces it with a sound one.
    const unsigned bits = collectedStickers(level) | (1u << static_cast<unsigned>(thing - 1));
    engine::KeyValueStore& store = engine::store();
    store.setInteger(albumKey(level), static_cast<int>(bits));
    store.flush();
}

int lastPlayedPage() {
    if (Score > 0 && isAlbumLevel(WhichLevel)) return WhichLevel;
    for (int level = kAlbumLevels; level >= 1; --level)
        if (collectedStickers(level) != 0) return level;
    return 1;
}

void clearAlbum() {
    engine::KeyValueStore& store = engine::store();
    // Compares the raw stored value, so damaged entries are cleared too.
    for (int level = 1; level <= kAlbumLevels; ++level)
        if (store.getInteger(albumKey(level)) != 0) store.setInteger(albumKey(level), 0);
}
