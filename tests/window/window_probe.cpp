// window_probe SHOT.png: exit 0 when the screenshot shows something (no single colour
// covers 99.9% of it), 1 when it is blank, 2 when it cannot be read.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unordered_map>

// Reads the picture as 32-bit pixels, counts how often each colour occurs and weighs the commonest
// one against the whole area; the figures go to standard output and the verdict is the exit
// status.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_probe SHOT.png\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!s || s->w <= 0 || s->h <= 0) {
        std::fprintf(stderr, "window_probe: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 2;
    }
    std::unordered_map<Uint32, long> counts;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) ++counts[row[x] | 0xFF000000u];  // alpha ignored
    }
    long most = 0;
    for (const auto& [colour, n] : counts) most = most > n ? most : n;
    const long total = static_cast<long>(s->w) * s->h;
    std::printf("window_probe: %dx%d, %zu colours, the commonest covers %.1f%%\n", s->w, s->h, counts.size(),
                100.0 * static_cast<double>(most) / static_cast<double>(total));
    SDL_FreeSurface(s);
    // Whole numbers keep the 99.9% limit free of rounding: at 1024x768 (786432 pixels) a commonest
    // colour of 785645 pixels still exits 0, while 785646 exits 1.
    return most * 1000 < total * 999 ? 0 : 1;
}
