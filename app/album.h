#pragma once
// The sticker album's collection: every thing a child finds is kept, one integer per
// level in the key-value store ("Album1" ... "Album30"), bit i-1 set for thing i. The
// game only ever adds bits; the grown-ups' reset is the one thing that clears them.

#include <string>

#include "app/layout_tables.h"

inline constexpr int kAlbumLevels = layout::kLevelCount;

// "Album<level>".
std::string albumKey(int level);
// How many things level hides (its stickers); 0 outside 1..kAlbumLevels.
int albumThingCount(int level);
// The collected bits of level. A negative stored value, or one with a bit past the
// level's last thing, is damage: it reads as nothing collected.
unsigned collectedStickers(int level);
bool hasSticker(int level, int thing);
int stickerCount(int level);
bool albumPageFull(int level);
// Adds thing to level's page and flushes the store; a thing already kept writes nothing.
void collectSticker(int level, int thing);
// The page to open the album on: the level played last in this process when a find
// was made in it, else the highest page holding a sticker (a new launch), else page 1.
int lastPlayedPage();
// Empties every page (the grown-ups' reset); the caller flushes.
void clearAlbum();
