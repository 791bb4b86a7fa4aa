#pragma once
// The pixels a picture's texture is made from: ARGB8888 (the format SDL's blitters
// handle fastest), scaled by (sx, sy) when that is not 1 (bilinear or nearest pixel),
// and brought down further when its larger side would pass limitSide (*broughtDown
// then says so). Used on the main thread and on the preparer's worker alike.

#include <SDL.h>

#include <string>

namespace engine::sdl {

// A new ARGB8888 surface from decoded pixels of any format, scaled; null on failure.
SDL_Surface* texturePixels(SDL_Surface* decoded, float sx, float sy, bool linear, float limitSide,
                           bool* broughtDown);

// The picture file read within the picture limits and made into texturePixels; null
// when it cannot be. Touches no cache, so any thread may call it.
SDL_Surface* loadTexturePixels(const std::string& path, float sx, float sy, bool linear, float limitSide,
                               bool* broughtDown);
// How many picture files loadTexturePixels() has decoded in this process, on any thread
// (a benchmark adds it to the decoder's own count).
int loadedTexturePixelsCount();

}  // namespace engine::sdl
