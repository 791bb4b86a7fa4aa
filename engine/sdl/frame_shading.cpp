/*
 * Learns what SDL's software renderer does to a pixel when a constant colour is drawn over it,
 * then repeats that by table lookup. workOutShade draws once over a strip of known values and
 * reads back, for each of the four bytes in a pixel, what each of the 256 values became.
 * ShadeTables::find keeps those results per set of parameters, and applyShade runs a surface
 * through them. This fits only drawing where a result byte depends on nothing but the same byte
 * before. Two separate scans tell whether a surface is a single pixel value or fully opaque.
 */
#include "engine/sdl/frame_shading.h"

namespace engine::sdl {

namespace {

// Every value of every channel, in rows shifted against each other, so a blitter that
// worked on groups of pixels meets each value at several places in a group.
constexpr int kStripWidth = 256 * 3;
constexpr int kStripRows = 3;

// All four bytes carry the same value, so one pixel tests every channel at once. The shift of 7
// puts value 0 at x = 0, 249 and 242 in rows 0, 1 and 2, which are places 0, 1 and 2 in a group of
// four.
Uint32 stripValue(int x, int y) {
    const Uint32 v = static_cast<Uint32>(x + y * 7) & 0xFFu;
    return (v << 24) | (v << 16) | (v << 8) | v;
}

// The pitch counts bytes and may exceed four times the width, so the step is made on a Uint8
// pointer before the cast.
Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}
const Uint32* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
}

bool shadeStrip(ShadeKind kind, SDL_Color color, Uint8 opacity, SDL_Surface* strip) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(strip);
    if (!r) return false;
    bool ok = false;
    if (kind == ShadeKind::Fill) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
        ok = SDL_RenderFillRect(r, nullptr) == 0;
    } else {
        // The picture is the strip's size, or a smaller one scaled onto all of it.
        const int w = kind == ShadeKind::Picture ? kStripWidth : kStripWidth / 2;
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, kStripRows, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* texture = nullptr;
        if (picture) {
            SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, color.r, color.g, color.b, color.a));
            texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, kStripRows);
        }
        if (texture && SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch) == 0) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(texture, opacity);
            ok = SDL_RenderCopy(r, texture, nullptr, nullptr) == 0;
        }
        if (texture) SDL_DestroyTexture(texture);
        SDL_FreeSurface(picture);
    }
    // Draw calls may only be queued, so the flush makes sure the strip is written before it is
    // read, and brings out late errors.
    ok = ok && SDL_RenderFlush(r) == 0;
    SDL_DestroyRenderer(r);
    return ok;
}

}  // namespace

// Both formats use four bytes per pixel, which the Uint32 access in row needs.
bool isShadeFormat(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

std::optional<ChannelTables> workOutShade(ShadeKind kind, SDL_Color color, Uint8 opacity, Uint32 format) {
    if (!isShadeFormat(format)) return std::nullopt;
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, kStripWidth, kStripRows, 32, format);
    if (!strip) return std::nullopt;
    for (int y = 0; y < kStripRows; ++y) {
        for (int x = 0; x < kStripWidth; ++x) row(strip, y)[x] = stripValue(x, y);
    }
    std::optional<ChannelTables> tables;
    if (shadeStrip(kind, color, opacity, strip)) {
        ChannelTables t;
        std::array<std::array<bool, 256>, 4> seen{};
        bool consistent = true;
        for (int y = 0; y < kStripRows && consistent; ++y) {
            for (int x = 0; x < kStripWidth && consistent; ++x) {
                const Uint32 before = stripValue(x, y) & 0xFFu;
                const Uint32 after = row(strip, y)[x];
                for (int c = 0; c < 4; ++c) {
                    const auto now = static_cast<Uint8>((after >> (8 * c)) & 0xFFu);
                    // Value 5 turns up at x = 5, 261 and 517 in the first row alone; if any place
                    // gives another result, no table can describe the drawing and the answer is
                    // empty.
                    if (seen[c][before] && t.byte[c][before] != now) consistent = false;
                    seen[c][before] = true;
                    t.byte[c][before] = now;
                }
            }
        }
        if (consistent) tables = t;
    }
    SDL_FreeSurface(strip);
    return tables;
}

void applyShade(SDL_Surface* target, const ChannelTables& t) {
    if (!target) return;
    applyShade(target, t, SDL_Rect{0, 0, target->w, target->h});
}

// The area is clipped to the surface, so it may reach outside; other formats are left untouched.
void applyShade(SDL_Surface* target, const ChannelTables& t, const SDL_Rect& area) {
    if (!target || !isShadeFormat(target->format->format)) return;
    const SDL_Rect all{0, 0, target->w, target->h};
    SDL_Rect in{};
    if (!SDL_IntersectRect(&area, &all, &in)) return;
    for (int y = in.y; y < in.y + in.h; ++y) {
        Uint32* p = row(target, y);
        for (int x = in.x; x < in.x + in.w; ++x) {
            const Uint32 v = p[x];
            p[x] = static_cast<Uint32>(t.byte[0][v & 0xFFu]) | (static_cast<Uint32>(t.byte[1][(v >> 8) & 0xFFu]) << 8) |
                   (static_cast<Uint32>(t.byte[2][(v >> 16) & 0xFFu]) << 16) |
                   (static_cast<Uint32>(t.byte[3][v >> 24]) << 24);
        }
    }
}

const ChannelTables* ShadeTables::find(ShadeKind kind, SDL_Color color, Uint8 opacity, Uint32 format) {
    // A texture takes its scaling mode from this hint when created, so the same request can give
    // other tables once the hint changes.
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const bool nearest = !hint || *hint == '\0' || SDL_strcmp(hint, "0") == 0 || SDL_strcmp(hint, "nearest") == 0;
    // Each field has its own bits: r, g, b, a = 1, 2, 3, 4 with opacity 5 gives 0x0401020305 in
    // the low 40.
    const std::uint64_t key = (static_cast<std::uint64_t>(format == SDL_PIXELFORMAT_RGB888) << 49) |
                              (static_cast<std::uint64_t>(nearest) << 48) | (static_cast<std::uint64_t>(kind) << 40) |
                              (static_cast<std::uint64_t>(color.a) << 32) | (static_cast<std::uint64_t>(color.r) << 24) |
                              (static_cast<std::uint64_t>(color.g) << 16) | (static_cast<std::uint64_t>(color.b) << 8) |
                              opacity;
    auto it = known_.find(key);
    // A failed work-out is stored too, as an empty optional, so it gives null again without
    // another try.
    if (it == known_.end()) it = known_.emplace(key, workOutShade(kind, color, opacity, format)).first;
    return it->second ? &*it->second : nullptr;
}

bool isUniform(const SDL_Surface* s, Uint32* pixel) {
    if (!s || s->w <= 0 || s->h <= 0 || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const Uint32 first = row(s, 0)[0];
    for (int y = 0; y < s->h; ++y) {
        const Uint32* p = row(s, y);
        for (int x = 0; x < s->w; ++x) {
            if (p[x] != first) return false;
        }
    }
    if (pixel) *pixel = first;
    return true;
}

// Unlike isUniform, a surface with no pixels passes.
bool isOpaque(const SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* p = row(s, y);
        for (int x = 0; x < s->w; ++x) {
            if ((p[x] >> 24) != 0xFFu) return false;
        }
    }
    return true;
}

}  // namespace engine::sdl
