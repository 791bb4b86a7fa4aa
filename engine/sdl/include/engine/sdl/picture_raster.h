#pragma once

// Turned and scaled pictures drawn by our own code into a software renderer's window
// surface. SDL's software renderer draws a turned picture as triangles tested pixel by
// pixel over their whole bounding boxes, and a scaled, blended one through a temporary
// picture; both are slow, and a scaled copy cannot be cut to an area. Here each pixel
// centre inside the picture's rectangle takes the picture's bilinear sample there, so a
// pixel's value does not depend on what else is drawn or on the clip.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine::sdl {

// A picture's pixels as premultiplied 0xAARRGGBB, w x h.
struct RasterPicture {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
    std::size_t bytes() const { return pixels.size() * sizeof(std::uint32_t); }
};

// The pixels of an ARGB8888 surface (straight alpha), premultiplied; empty on failure.
RasterPicture rasterPictureFrom(const SDL_Surface* argb);

// Whether drawRasterQuad can draw into surfaces of this format.
bool isRasterTargetFormat(Uint32 format);

// Blends picture, tinted by tint (colour and opacity), over the node rectangle from (0, 0)
// to size, mapped to target's pixels by toPixel. Node space has y up: the picture's top
// row lies at y = size.height. flipX mirrors it. Only pixels inside clip change.
void drawRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const RasterPicture& picture, const Affine& toPixel,
                    Size size, SDL_Color tint, bool flipX);

}  // namespace engine::sdl
