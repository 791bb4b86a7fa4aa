#pragma once
// Shading a whole frame in place, as cheaply as a loop over its pixels, with exactly the
// pixels SDL's software renderer would give for the same draw: a translucent fill over
// the whole output (a fade) or a picture of one colour blended over all of it (a popup's
// shade). SDL works out the answer itself, once per colour and opacity, on a strip
// holding every channel value: a blend changes each channel of a pixel from that
// channel's old value alone, so the strip gives a table per channel. A strip that does
// not give one answer per value (a blitter whose result depended on a pixel's place)
// gives no tables, and the caller draws the usual way.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace engine::sdl {

// New value of each channel of an ARGB8888 pixel, by old value; [0] is the lowest byte.
struct ChannelTables {
    std::array<std::array<Uint8, 256>, 4> byte{};
};

enum class ShadeKind {
    Fill,           // the renderer's blended fill rectangle in the colour (opacity unused)
    Picture,        // a picture whose every pixel is the colour, blended pixel for pixel
                    // (or scaled past the output's edges, which SDL scales first)
    PictureScaled,  // the same picture scaled onto exactly the output, blended as it is scaled
};

// The formats shades work on: 32-bit pixels with the colours in the same bytes (a
// window's surface is often RGB888, whose top byte is unused).
bool isShadeFormat(Uint32 format);

// What a shade of colour (straight alpha) at opacity does to each channel value of a
// pixel of the given format; none when SDL's answer depends on the pixel's place, or
// for another format. Pictures are scaled as the textures made now would be
// (SDL_HINT_RENDER_SCALE_QUALITY).
std::optional<ChannelTables> workOutShade(ShadeKind kind, SDL_Color color, Uint8 opacity,
                                          Uint32 format = SDL_PIXELFORMAT_ARGB8888);

// Applies the tables to every pixel of a surface of a shade format, or of an area of it.
void applyShade(SDL_Surface* target, const ChannelTables& tables);
void applyShade(SDL_Surface* target, const ChannelTables& tables, const SDL_Rect& area);

// The tables of the shades used so far, worked out once each.
class ShadeTables {
public:
    const ChannelTables* find(ShadeKind kind, SDL_Color color, Uint8 opacity, Uint32 format);

private:
    std::map<std::uint64_t, std::optional<ChannelTables>> known_;
};

// True when every pixel of an ARGB8888 surface has the same value (stored in *pixel).
bool isUniform(const SDL_Surface* s, Uint32* pixel);
// True when every pixel of an ARGB8888 surface is fully opaque.
bool isOpaque(const SDL_Surface* s);

}  // namespace engine::sdl
