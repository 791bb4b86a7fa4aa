// Turned and scaled pictures drawn by our own code look like SDL's drawing of them: the
// same place, way up and colours, smoother at the edges.

#include "engine/sdl/picture_raster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "render_fixture.h"

namespace {

using engine::Affine;
using engine::sdl::drawRasterQuad;
using engine::sdl::rasterPictureFrom;

// The rim fades over a sixth of the radius, so both drawings get soft alpha edges to blend. The
// caller frees the surface.
SDL_Surface* smoothPicture(int w, int h) { return render_fixture::roundPicture(w, h, 6.0); }

// Owns its surface and frees it when the scope ends; copying is off because two owners would free
// the same surface twice. Each canvas starts as the same flat (30, 60, 200), so two of them differ
// only where something was drawn.
struct Canvas {
    explicit Canvas(int w, int h) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 30, 60, 200));
    }
    ~Canvas() { SDL_FreeSurface(surface); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    SDL_Surface* surface;
};

// SDL's drawing of the quad: two triangles of the texture, as the frame renderer sends them.
void drawWithSdl(SDL_Surface* target, SDL_Surface* picture, const Affine& m, engine::Size size, SDL_Color tint,
                 bool flipX) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Mirroring swaps the texture's left and right coordinates and leaves the corners where they
    // are, so the quad covers the same pixels either way.
    const float u0 = flipX ? 1.0f : 0.0f;
    const float u1 = flipX ? 0.0f : 1.0f;
    const auto at = [&](float x, float y) {
        const engine::Vec2 p = m.apply({x, y});
        return SDL_FPoint{p.x, p.y};
    };
    // The picture's own y runs up while texture v runs down, so the corners at size.height take v
    // 0, the picture's top row.
    const SDL_Vertex v[4] = {{at(0, size.height), tint, {u0, 0}},
                             {at(size.width, size.height), tint, {u1, 0}},
                             {at(size.width, 0), tint, {u1, 1}},
                             {at(0, 0), tint, {u0, 1}}};
    // The two triangles share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    // Geometry may still be queued at this point; flushing puts the pixels into target, which the
    // caller reads directly.
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

TEST(PictureRaster, TurnedScaledAndMirroredPicturesLookAsSdlDrawsThem) {
    constexpr int kW = 400;
    constexpr int kH = 300;
    SDL_Surface* picture = smoothPicture(120, 80);
    const engine::sdl::RasterPicture raster = rasterPictureFrom(picture);
    ASSERT_EQ(raster.w, 120);
    // Pixel y is 300 minus canvas y: canvas y 0 falls on the bottom edge and 300 on row 0.
    const Affine toPixel{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(kH)};  // y up, as the canvas
    // Read from right to left: the middle of the 120 x 80 picture goes to the origin, is scaled,
    // turned and moved to (x, y), then flipped into pixel rows. The middle therefore stays at (x,
    // y) whatever the turn or scale.
    const auto placed = [&](float x, float y, float degrees, float sx, float sy) {
        return toPixel * Affine::translation(x, y) * Affine::rotation(degrees) * Affine::scaling(sx, sy) *
               Affine::translation(-60.0f, -40.0f);
    };
    const struct {
        const char* name;
        Affine m;
        SDL_Color tint;
        bool flipX;
    } cases[] = {
        {"turned", placed(200, 150, 30, 1, 1), {255, 255, 255, 255}, false},
        {"scaled up", placed(200, 150, 0, 1.7f, 1.3f), {255, 255, 255, 255}, false},
        {"squeezed", placed(190, 140, 0, 0.8f, 1.0f), {255, 255, 255, 255}, false},
        {"mirrored, turned the other way", placed(210, 160, -5, 1.1f, 1.1f), {255, 255, 255, 255}, true},
        {"a quarter turn", placed(200, 150, 90, 1, 1), {255, 255, 255, 255}, false},
        {"translucent and tinted", placed(200, 150, 12, 1.2f, 1.2f), {255, 180, 120, 140}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas sdl(kW, kH);
        Canvas own(kW, kH);
        drawWithSdl(sdl.surface, picture, c.m, {120, 80}, c.tint, c.flipX);
        drawRasterQuad(own.surface, SDL_Rect{0, 0, kW, kH}, raster, c.m, {120, 80}, c.tint, c.flipX);
        // Sampled by the nearest texel or mixed from four: close everywhere, the same
        // inside; a picture upside down, mirrored or misplaced differs by far more.
        long long total = 0;
        int far = 0;
        int changed = 0;
        for (int y = 0; y < kH; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl.surface->pixels) +
                                                            y * sdl.surface->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(own.surface->pixels) +
                                                            y * own.surface->pitch);
            for (int x = 0; x < kW; ++x) {
                int worst = 0;
                // The three colour bytes of a pixel; the unused top byte of RGB888 is left out.
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(static_cast<int>((a[x] >> shift) & 0xFFu) - static_cast<int>((b[x] >> shift) & 0xFFu));
                    total += d;
                    worst = std::max(worst, d);
                }
                if (worst > 40) ++far;
                // 0x1E3CC8 is the canvas's starting colour (30, 60, 200), so this counts the
                // pixels SDL drew on. Without that count, two blank canvases would agree perfectly
                // and pass.
                if (((a[x] ^ 0x1E3CC8u) & 0xFFFFFFu) != 0) ++changed;
            }
        }
        EXPECT_GT(changed, 4000) << "SDL drew the picture";
        // The mean difference per channel, out of 255, taken over the whole canvas, background
        // included.
        EXPECT_LT(static_cast<double>(total) / (3.0 * kW * kH), 1.0);
        // At most 599 of the 120,000 pixels may have a channel more than 40 off, which leaves room
        // for edges that are smoothed differently.
        EXPECT_LT(far, kW * kH / 200) << "pixels far from SDL's";
    }
    SDL_FreeSurface(picture);
}

TEST(PictureRaster, DrawsNothingOutsideItsClipAndNothingForAFlatOrClearPicture) {
    SDL_Surface* picture = smoothPicture(60, 40);
    const engine::sdl::RasterPicture raster = rasterPictureFrom(picture);
    // Doubles the picture and turns it upright: x becomes 2x + 20 and y becomes 100 - 2y, so 60 x
    // 40 covers pixels 20..140 by 20..100. The clip below, columns 50 to 89, cuts through it on
    // both sides.
    const Affine m{2.0f, 0.0f, 0.0f, -2.0f, 20.0f, 100.0f};
    Canvas canvas(200, 120);
    Canvas untouched(200, 120);
    drawRasterQuad(canvas.surface, SDL_Rect{50, 0, 40, 120}, raster, m, {60, 40}, {255, 255, 255, 255}, false);
    int inside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Uint32 a = static_cast<const Uint32*>(canvas.surface->pixels)[y * canvas.surface->pitch / 4 + x];
            const Uint32 b = static_cast<const Uint32*>(untouched.surface->pixels)[y * untouched.surface->pitch / 4 + x];
            if (a == b) continue;
            ASSERT_TRUE(x >= 50 && x < 90) << x << "," << y;
            ++inside;
        }
    }
    // Keeps the clip check from passing because nothing was drawn at all.
    EXPECT_GT(inside, 1000);
    // Squashed flat, clear, or drawn into a format it cannot write: nothing changes.
    drawRasterQuad(untouched.surface, SDL_Rect{0, 0, 200, 120}, raster, Affine{0, 0, 0, 0, 10, 10}, {60, 40},
                   {255, 255, 255, 255}, false);
    // A tint with alpha 0 makes every pixel clear. This canvas was the reference for the clip
    // check above, so it is drawn on only after that comparison.
    drawRasterQuad(untouched.surface, SDL_Rect{0, 0, 200, 120}, raster, m, {60, 40}, {255, 255, 255, 0}, false);
    // SDL hands out new surfaces zeroed, so any non-zero pixel here would be one that was written.
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 16, SDL_PIXELFORMAT_RGB565);
    drawRasterQuad(other, SDL_Rect{0, 0, 200, 120}, raster, m, {60, 40}, {255, 255, 255, 255}, false);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 200; ++x) {
            ASSERT_EQ(static_cast<const Uint32*>(untouched.surface->pixels)[y * untouched.surface->pitch / 4 + x],
                      SDL_MapRGB(untouched.surface->format, 30, 60, 200));
        }
        for (int x = 0; x < 200; ++x) ASSERT_EQ(static_cast<const Uint16*>(other->pixels)[y * other->pitch / 2 + x], 0);
    }
    SDL_FreeSurface(other);
    SDL_FreeSurface(picture);
}

}  // namespace
