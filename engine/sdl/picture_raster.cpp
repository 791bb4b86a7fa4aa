#include "engine/sdl/picture_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl {

namespace {

// Each byte of x times f / 255, rounded.
inline std::uint32_t scaleBytes(std::uint32_t x, std::uint32_t f) {
    std::uint32_t rb = (x & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// A pixel's four bytes spread over four 16-bit lanes, so one multiply weighs them all.
constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline std::uint64_t spread(std::uint32_t p) {
    return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}
inline std::uint32_t gather(std::uint64_t p) {
    return static_cast<std::uint32_t>((p & 0x00FF00FFu) | ((p >> 24) & 0xFF00FF00u));
}
// Spread p and q mixed lane by lane, w / 256 of q (w from 0 to 256), rounded down.
inline std::uint64_t mix(std::uint64_t p, std::uint64_t q, std::uint64_t w) {
    return ((p * (256u - w) + q * w) >> 8) & kLanes;
}

// p00 and p01 mixed by fx, p10 and p11 likewise, then the two by fy (each from 0 to 255),
// lane by lane: the same numbers with or without SSE2.
#if defined(__SSE2__)
inline std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11,
                              std::uint64_t fx, std::uint64_t fy) {
    const __m128i zero = _mm_setzero_si128();
    // Lanes 0-3: the left texels' bytes, 4-7: the right ones', top row and bottom row.
    const __m128i left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p10), static_cast<int>(p00)), zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p11), static_cast<int>(p01)), zero);
    const __m128i wx = _mm_set1_epi16(static_cast<short>(fx));
    const __m128i vx = _mm_set1_epi16(static_cast<short>(256 - fx));
    const __m128i across =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, vx), _mm_mullo_epi16(right, wx)), 8);
    const __m128i top = across;
    const __m128i bottom = _mm_unpackhi_epi64(across, across);
    const __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i vy = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i both = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, vy), _mm_mullo_epi16(bottom, wy)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(both, zero)));
}
#else
inline std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11,
                              std::uint64_t fx, std::uint64_t fy) {
    return gather(mix(mix(spread(p00), spread(p01), fx), mix(spread(p10), spread(p11), fx), fy));
}
#endif

// The premultiplied pixel p over the pixel d.
inline std::uint32_t over(std::uint32_t p, std::uint32_t d) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    std::uint64_t rest = spread(d) * (255u - a) + 0x0080008000800080ull;
    rest = ((rest + ((rest >> 8) & kLanes)) >> 8) & kLanes;
    return p + gather(rest);
}

// The pixels x of a row where k * (x + 0.5) + q lies in [0, limit): [*from, *to).
void spanWithin(double k, double q, double limit, double* from, double* to) {
    if (std::fabs(k) < 1e-12) {
        if (!(q >= 0.0 && q < limit)) *to = *from;  // nowhere on the row
        return;
    }
    const double t0 = -q / k - 0.5;
    const double t1 = (limit - q) / k - 0.5;
    double lo = 0.0;
    double hi = 0.0;
    if (k > 0.0) {
        lo = std::ceil(t0);
        hi = std::ceil(t1);
    } else {
        lo = std::floor(t1) + 1.0;
        hi = std::floor(t0) + 1.0;
    }
    *from = std::max(*from, lo);
    *to = std::min(*to, hi);
}

// One row's run of pixels: where its first sample lies and how each next one moves.
struct Row {
    const std::uint32_t* texels;
    std::ptrdiff_t stride;
    std::uint64_t columns;  // texel columns and rows of a sample, counted from the border's
    std::uint64_t rows;
    std::int64_t u;  // 16.16, the first pixel's
    std::int64_t v;
    std::int64_t du;
    std::int64_t dv;
};

// Blends count pixels of a row into out. Steps are whole 16.16 numbers, so a pixel's
// sample is the same whichever pixel the run starts at.
template <bool Tinted>
void drawRow(const Row& row, std::uint32_t* out, int count, SDL_Color tint) {
    std::int64_t u = row.u;
    std::int64_t v = row.v;
    const std::ptrdiff_t stride = row.stride;
    for (int i = 0; i < count; ++i, u += row.du, v += row.dv) {
        const auto tx = static_cast<std::uint64_t>(u >> 16);
        const auto ty = static_cast<std::uint64_t>(v >> 16);
        if (tx >= row.columns || ty >= row.rows) continue;  // only by rounding at an edge
        const std::uint32_t* at = row.texels + static_cast<std::ptrdiff_t>(ty) * stride + static_cast<std::ptrdiff_t>(tx);
        const std::uint64_t fx = static_cast<std::uint64_t>(u >> 8) & 0xFFu;
        const std::uint64_t fy = static_cast<std::uint64_t>(v >> 8) & 0xFFu;
        // A picture scaled along one axis only (a squeeze) samples the other on
        // texel centres: one mix, or none where the texels agree.
        std::uint32_t p = at[0];
        if (fy == 0) {
            if (fx != 0 && at[1] != p) p = gather(mix(spread(p), spread(at[1]), fx));
        } else if (fx == 0) {
            if (at[stride] != p) p = gather(mix(spread(p), spread(at[stride]), fy));
        } else {
            const std::uint32_t p01 = at[1];
            const std::uint32_t p10 = at[stride];
            const std::uint32_t p11 = at[stride + 1];
            if (p != p01 || p != p10 || p != p11) p = bilinear(p, p01, p10, p11, fx, fy);
        }
        if constexpr (Tinted) {
            const std::uint32_t r = ((p >> 16) & 0xFFu) * tint.r / 255u;
            const std::uint32_t g = ((p >> 8) & 0xFFu) * tint.g / 255u;
            const std::uint32_t b = (p & 0xFFu) * tint.b / 255u;
            p = scaleBytes((p & 0xFF000000u) | (r << 16) | (g << 8) | b, tint.a);
        }
        const std::uint32_t a = p >> 24;
        if (a == 255) {
            out[i] = p;
        } else if (a != 0) {
            out[i] = over(p, out[i]);
        }
    }
}

}  // namespace

RasterPicture rasterPictureFrom(const SDL_Surface* argb) {
    RasterPicture picture;
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0) return picture;
    picture.w = argb->w;
    picture.h = argb->h;
    // A border of one texel repeating the edge all round: a sample next to the edge
    // reads its neighbours without a test.
    const int stride = argb->w + 2;
    picture.pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(argb->h + 2));
    for (int y = -1; y <= argb->h; ++y) {
        const int from = std::clamp(y, 0, argb->h - 1);
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(from) * argb->pitch);
        std::uint32_t* out = picture.pixels.data() + static_cast<std::ptrdiff_t>(y + 1) * stride;
        for (int x = -1; x <= argb->w; ++x) {
            const std::uint32_t p = row[std::clamp(x, 0, argb->w - 1)];
            const std::uint32_t a = p >> 24;
            out[x + 1] = a == 255 ? p : (scaleBytes(p, a) & 0x00FFFFFFu) | (a << 24);
        }
    }
    return picture;
}

bool isRasterTargetFormat(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

void drawRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const RasterPicture& picture, const Affine& toPixel,
                    Size size, SDL_Color tint, bool flipX) {
    if (!target || !isRasterTargetFormat(target->format->format) || picture.w <= 0 || picture.h <= 0 ||
        !(size.width > 0.0f) || !(size.height > 0.0f) || tint.a == 0)
        return;
    Affine back;
    if (!toPixel.inverted(back)) return;
    SDL_Rect area{};
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&clip, &whole, &area)) return;
    // Texel coordinates as functions of the pixel: u = ua x + ub y + uc, v likewise.
    const double tw = picture.w;
    const double th = picture.h;
    const double su = tw / size.width;
    const double sv = th / size.height;
    double ua = su * back.a;
    double ub = su * back.c;
    double uc = su * back.tx;
    if (flipX) {
        ua = -ua;
        ub = -ub;
        uc = tw - uc;
    }
    const double va = -sv * back.b;
    const double vb = -sv * back.d;
    const double vc = th - sv * back.ty;
    // 16.16 steps; a pixel's sample is worked out from its own x, never from where the
    // clip starts the row, so parts give the pixels the whole gives.
    constexpr double kOne = 65536.0;
    const auto dux = static_cast<std::int64_t>(std::llround(ua * kOne));
    const auto dvx = static_cast<std::int64_t>(std::llround(va * kOne));
    const bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255;
    const std::uint32_t opacity = tint.a;
    const std::uint32_t* texels = picture.pixels.data();
    const std::ptrdiff_t stride = picture.w + 2;
    // Texel columns and rows of a sample, counted from the border's (0 to w + 1).
    const auto columns = static_cast<std::uint64_t>(picture.w + 1);
    const auto rows = static_cast<std::uint64_t>(picture.h + 1);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const double py = y + 0.5;
        const double uq = ub * py + uc;
        const double vq = vb * py + vc;
        double from = area.x;
        double to = area.x + area.w;
        spanWithin(ua, uq, tw, &from, &to);
        spanWithin(va, vq, th, &from, &to);
        if (!(from < to)) continue;
        const int x0 = static_cast<int>(from);
        const int x1 = static_cast<int>(to);
        // The sample at pixel 0 of the row, moved half a texel to the texels' centres
        // and one texel for the border.
        const auto u0 = static_cast<std::int64_t>(std::llround((ua * 0.5 + uq) * kOne)) + 32768;
        const auto v0 = static_cast<std::int64_t>(std::llround((va * 0.5 + vq) * kOne)) + 32768;
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * target->pitch);
        const Row row{texels, stride, columns, rows, u0 + dux * x0, v0 + dvx * x0, dux, dvx};
        if (plainTint && opacity == 255) {
            drawRow<false>(row, out + x0, x1 - x0, tint);
        } else {
            drawRow<true>(row, out + x0, x1 - x0, tint);
        }
    }
}

}  // namespace engine::sdl
