// shot_compare SHOT.png MAX REFERENCE.png...: which reference picture the screenshot
// looks most like. The distance to a reference is the mean absolute difference of the
// colour channel that differs most (0..255); every distance goes to standard error.
// Prints the closest reference on standard output and exits 0 when its distance is at
// most MAX; exits 1 when none is that close, 2 when a picture cannot be read, the sizes
// differ or MAX is not a number.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Picture loadRgba(const char* path) {
    Picture loaded(IMG_Load(path), SDL_FreeSurface);
    if (!loaded) {
        std::fprintf(stderr, "shot_compare: cannot read %s: %s\n", path, IMG_GetError());
        return Picture(nullptr, SDL_FreeSurface);
    }
    Picture s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!s) std::fprintf(stderr, "shot_compare: cannot convert %s: %s\n", path, SDL_GetError());
    return s;
}

// Alpha is left out: the window has none, the rendered reference is opaque anyway.
double distance(const SDL_Surface& a, const SDL_Surface& b) {
    double sum[3] = {0.0, 0.0, 0.0};
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a.pixels) + y * a.pitch;
        const auto* rb = static_cast<const Uint8*>(b.pixels) + y * b.pitch;
        for (int x = 0; x < a.w * 4; x += 4)
            for (int c = 0; c < 3; ++c) sum[c] += std::abs(static_cast<int>(ra[x + c]) - static_cast<int>(rb[x + c]));
    }
    const double n = static_cast<double>(a.w) * static_cast<double>(a.h);
    return std::max({sum[0], sum[1], sum[2]}) / n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: shot_compare SHOT.png MAX REFERENCE.png...\n");
        return 2;
    }
    char* end = nullptr;
    const double limit = std::strtod(argv[2], &end);
    if (end == argv[2] || *end != '\0' || limit < 0.0 || limit > 255.0) {
        std::fprintf(stderr, "shot_compare: MAX must be a number from 0 to 255, not %s\n", argv[2]);
        return 2;
    }
    const Picture shot = loadRgba(argv[1]);
    if (!shot) return 2;
    if (shot->w <= 0 || shot->h <= 0) {
        std::fprintf(stderr, "shot_compare: %s is empty\n", argv[1]);
        return 2;
    }

    int closest = -1;
    double best = 0.0;
    for (int i = 3; i < argc; ++i) {
        const Picture ref = loadRgba(argv[i]);
        if (!ref) return 2;
        if (ref->w != shot->w || ref->h != shot->h) {
            std::fprintf(stderr, "shot_compare: %s is %dx%d but %s is %dx%d\n", argv[1], shot->w, shot->h, argv[i],
                         ref->w, ref->h);
            return 2;
        }
        const double d = distance(*shot, *ref);
        std::fprintf(stderr, "shot_compare: %s is %.1f from %s\n", argv[1], d, argv[i]);
        if (closest < 0 || d < best) {
            closest = i;
            best = d;
        }
    }
    if (best > limit) {
        std::fprintf(stderr, "shot_compare: nothing within %.1f (closest %s at %.1f)\n", limit, argv[closest], best);
        return 1;
    }
    std::printf("%s\n", argv[closest]);
    return 0;
}
