/*
 * Turns a picture file into ARGB8888 pixels at the size a texture needs. Loading checks the
 * header, decodes, then hands the surface on to be converted, limited and stretched. The only
 * shared state is an atomic count of decodes.
 */
#include "engine/sdl/picture_pixels.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/picture_header.h"

namespace engine::sdl {

namespace {
std::atomic<int> loadedCount{0};
}  // namespace

// Returns a new surface the caller owns, or null; decoded stays the caller's. broughtDown is only
// ever set to true, so it must start as false.
SDL_Surface* texturePixels(SDL_Surface* decoded, float sx, float sy, bool linear, float limitSide,
                           bool* broughtDown) {
    if (!decoded) return nullptr;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!pixels) return nullptr;
    const float largest = std::max(static_cast<float>(pixels->w) * sx, static_cast<float>(pixels->h) * sy);
    if (largest > limitSide) {
        // Both scales shrink by the same factor, keeping the proportions: 1000 x 500 at scale 2
        // with a limit of 1000 returns to scale 1.
        sx *= limitSide / largest;
        sy *= limitSide / largest;
        if (broughtDown) *broughtDown = true;
    }
    if (sx == 1.0f && sy == 1.0f) return pixels;
    // A tiny scale still leaves one pixel per side.
    const int w = static_cast<int>(std::clamp(std::lround(static_cast<float>(pixels->w) * sx), 1L, 16384L));
    const int h = static_cast<int>(std::clamp(std::lround(static_cast<float>(pixels->h) * sy), 1L, 16384L));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const int stretched = !scaled ? -1
                          : linear ? SDL_SoftStretchLinear(pixels, nullptr, scaled, nullptr)
                                   : SDL_SoftStretch(pixels, nullptr, scaled, nullptr);
    SDL_FreeSurface(pixels);
    if (stretched != 0) {
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    return scaled;
}

SDL_Surface* loadTexturePixels(const std::string& path, float sx, float sy, bool linear, float limitSide,
                               bool* broughtDown) {
    // Only a file whose header keeps to the picture limits is decoded.
    if (!checkedPictureSize(path)) return nullptr;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // Counts attempts, so a failed decode is included but a file refused by the header check is
    // not.
    loadedCount.fetch_add(1, std::memory_order_relaxed);
    if (!loaded) return nullptr;
    SDL_Surface* pixels = texturePixels(loaded, sx, sy, linear, limitSide, broughtDown);
    SDL_FreeSurface(loaded);
    return pixels;
}

int loadedTexturePixelsCount() { return loadedCount.load(std::memory_order_relaxed); }

}  // namespace engine::sdl
