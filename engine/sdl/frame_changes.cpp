// The frame renderer's drawing of only what changed: which commands of a frame differ
// from the last frame's and the areas they cover, which commands SDL draws the same
// clipped as whole, and the drawing and showing of those areas.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/frame_shading.h"

namespace engine::sdl {

namespace {

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

Uint8* pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// Areas this close are drawn as one: each area draws again everything under it.
constexpr int kJoinMargin = 8;

bool near(const SDL_Rect& a, const SDL_Rect& b) {
    const SDL_Rect grown{a.x - kJoinMargin, a.y - kJoinMargin, a.w + 2 * kJoinMargin, a.h + 2 * kJoinMargin};
    return SDL_HasIntersection(&grown, &b) == SDL_TRUE;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Beyond this many areas, their bounding box is drawn instead.
constexpr std::size_t kMaxAreas = 16;
// Longer lists of differing commands than this are not matched one by one.
constexpr std::size_t kMaxMatchedCells = 1u << 16;

}  // namespace

bool FrameRenderer::sameCommand(const Command& a, const std::vector<SDL_Vertex>& aVertices, const Command& b,
                                const std::vector<SDL_Vertex>& bVertices) {
    if (a.kind != b.kind || a.textureSerial != b.textureSerial || a.blend != b.blend || a.flipX != b.flipX ||
        a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b || a.color.a != b.color.a ||
        a.tables != b.tables || a.count != b.count)
        return false;
    switch (a.kind) {
        case Command::Kind::Quad:
            return a.world.a == b.world.a && a.world.b == b.world.b && a.world.c == b.world.c &&
                   a.world.d == b.world.d && a.world.tx == b.world.tx && a.world.ty == b.world.ty &&
                   a.size.width == b.size.width && a.size.height == b.size.height;
        case Command::Kind::Particles:
            for (std::size_t i = 0; i < a.count; ++i) {
                const SDL_Vertex& p = aVertices[a.first + i];
                const SDL_Vertex& q = bVertices[b.first + i];
                if (p.position.x != q.position.x || p.position.y != q.position.y || p.tex_coord.x != q.tex_coord.x ||
                    p.tex_coord.y != q.tex_coord.y || p.color.r != q.color.r || p.color.g != q.color.g ||
                    p.color.b != q.color.b || p.color.a != q.color.a)
                    return false;
            }
            return true;
        case Command::Kind::Shade:
        case Command::Kind::BlackFill:
            return true;
    }
    return false;
}

std::vector<SDL_Rect> FrameRenderer::changedAreas(bool& whole) const {
    whole = false;
    std::vector<SDL_Rect> areas;
    const long long outputPixels = static_cast<long long>(outputW_) * outputH_;
    auto differs = [&](const Command& c) {
        if (c.bounds.w <= 0 || c.bounds.h <= 0) return;
        if (static_cast<long long>(c.bounds.w) * c.bounds.h >= outputPixels) whole = true;
        areas.push_back(c.bounds);
    };
    auto same = [&](std::size_t i, std::size_t j) {
        return sameCommand(previous_[i], previousParticleVertices_, commands_[j], particleVertices_);
    };
    // The two lists in order: what they share at each end, then the longest run of
    // commands in the same order in between; every other command's pixels changed.
    std::size_t head = 0;
    const std::size_t oldCount = previous_.size();
    const std::size_t newCount = commands_.size();
    while (head < oldCount && head < newCount && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head && same(oldCount - 1 - tail, newCount - 1 - tail)) ++tail;
    const std::size_t n = oldCount - head - tail;
    const std::size_t m = newCount - head - tail;
    if (n * m > kMaxMatchedCells) {
        for (std::size_t i = 0; i < n; ++i) differs(previous_[head + i]);
        for (std::size_t j = 0; j < m; ++j) differs(commands_[head + j]);
    } else if (n > 0 || m > 0) {
        // lcs[i][j]: the longest common run of old[i..] and new[j..].
        std::vector<std::uint16_t> lcs((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return lcs[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                at(i, j) = same(head + i, head + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                    : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && same(head + i, head + j)) {
                ++i;
                ++j;
            } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
                differs(commands_[head + j++]);
            } else {
                differs(previous_[head + i++]);
            }
        }
    }
    if (whole || areas.empty()) return {};
    // Only a software renderer keeps its pixels: a hardware one draws a changed frame whole.
    if (!software_) {
        whole = true;
        return {};
    }
    // Areas near each other become one; an area that meets a command that must not be
    // cut takes all of it in. Repeated until neither changes anything.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t a = 0; a < areas.size(); ++a) {
            for (std::size_t b = a + 1; b < areas.size();) {
                if (near(areas[a], areas[b])) {
                    areas[a] = joined(areas[a], areas[b]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                    grew = true;
                } else {
                    ++b;
                }
            }
        }
        for (const Command& c : commands_) {
            if (uncutAside_ || c.clipSafe || c.bounds.w <= 0 || c.bounds.h <= 0) continue;
            for (SDL_Rect& area : areas) {
                if (SDL_HasIntersection(&c.bounds, &area) && !contains(area, c.bounds)) {
                    area = joined(area, c.bounds);
                    grew = true;
                }
            }
        }
        if (areas.size() > kMaxAreas) {
            SDL_Rect all = areas.front();
            for (const SDL_Rect& area : areas) all = joined(all, area);
            areas.assign(1, all);
            grew = true;
        }
    }
    long long changed = 0;
    for (const SDL_Rect& area : areas) changed += static_cast<long long>(area.w) * area.h;
    if (static_cast<double>(changed) > kWholeFrameShare * static_cast<double>(outputPixels)) {
        whole = true;
        return {};
    }
    // Pixels drawn either way, counted command by command: a command drawn whole to one
    // side costs all of its pixels for every area it crosses.
    long long wholeCost = 0;
    long long partCost = 0;
    for (const Command& c : commands_) {
        const long long all = static_cast<long long>(c.bounds.w) * c.bounds.h;
        wholeCost += all;
        for (const SDL_Rect& area : areas) {
            SDL_Rect part{};
            if (!SDL_IntersectRect(&c.bounds, &area, &part)) continue;
            partCost += c.clipSafe || contains(area, c.bounds) ? static_cast<long long>(part.w) * part.h : all;
        }
    }
    if (partCost >= wholeCost) {
        whole = true;
        return {};
    }
    return areas;
}

void FrameRenderer::drawAreas(const std::vector<SDL_Rect>& areas) {
    for (const SDL_Rect& area : areas) {
        area_ = &area;
        SDL_RenderSetClipRect(renderer_, &area);
        const auto first = std::find_if(commands_.begin(), commands_.end(),
                                        [&](const Command& c) { return SDL_HasIntersection(&c.bounds, &area); });
        // Cleared first, unless the first command drawn there sets every pixel of it.
        if (first == commands_.end() || !overwrites(*first, area)) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &area);
        }
        for (const Command& c : commands_) {
            if (!SDL_HasIntersection(&c.bounds, &area)) continue;
            if (c.clipSafe || contains(area, c.bounds)) {
                issue(c);
            } else {
                issueUncut(c, area);
            }
        }
    }
    area_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool FrameRenderer::overwrites(const Command& c, const SDL_Rect& area) const {
    if (c.kind != Command::Kind::Quad || !c.texture || c.blend != SDL_BLENDMODE_NONE) return false;
    const Affine m = toPixel_ * c.world;
    if (m.b != 0.0f || m.c != 0.0f) return false;
    // A copy that does not blend sets each pixel it covers whatever was there: one
    // whose corners fall on whole pixels covers exactly its rectangle.
    const Vec2 p0 = m.apply({0.0f, 0.0f});
    const Vec2 p1 = m.apply({c.size.width, c.size.height});
    const float left = std::min(p0.x, p1.x);
    const float right = std::max(p0.x, p1.x);
    const float top = std::min(p0.y, p1.y);
    const float bottom = std::max(p0.y, p1.y);
    for (const float v : {left, right, top, bottom}) {
        if (v != std::floor(v)) return false;
    }
    return left <= static_cast<float>(area.x) && top <= static_cast<float>(area.y) &&
           right >= static_cast<float>(area.x + area.w) && bottom >= static_cast<float>(area.y + area.h);
}

bool FrameRenderer::mustDrawWhole(bool switched, const SDL_Rect& viewport) {
    if (!onlyChanges_ || !havePrevious_ || redrawAll_ || switched) return true;
    if (viewport.x != lastViewport_.x || viewport.y != lastViewport_.y || viewport.w != lastViewport_.w ||
        viewport.h != lastViewport_.h)
        return true;
    // Commands are kept in canvas space: another mapping onto the pixels moves them all.
    const Affine& t = lastToPixel_;
    if (t.a != toPixel_.a || t.b != toPixel_.b || t.c != toPixel_.c || t.d != toPixel_.d || t.tx != toPixel_.tx ||
        t.ty != toPixel_.ty)
        return true;
    // A new surface (the window's was made again) holds nothing of the last frame.
    const SDL_Surface* drawn = drawnSurface();
    return (drawn ? drawn->pixels : nullptr) != lastPixels_;
}

bool FrameRenderer::quadClipSafe(const Affine& m, Size size, bool turned, bool flipX, bool textured, int tw,
                                 int th) const {
    if (!software_) return true;  // never drawn in part
    if (turned) {
        // Triangles of the picture give each pixel the same value however they are
        // clipped. SDL takes two triangles for a rectangle copy when their corners line
        // up, which four corners all apart in x and in y never do; a grid of tiles is
        // not looked at so closely.
        const double texels = std::max(1, std::max(tw, th));
        const Vec2 origin = m.apply({0.0f, 0.0f});
        const Vec2 across = m.apply({size.width, 0.0f});
        const Vec2 up = m.apply({0.0f, size.height});
        const Vec2 far = m.apply({size.width, size.height});
        const double side = std::max(std::hypot(across.x - origin.x, across.y - origin.y),
                                     std::hypot(up.x - origin.x, up.y - origin.y));
        const double tileSide = std::max(16.0, std::sqrt(static_cast<double>(1 << 26) / texels));
        if (side > tileSide) return false;
        const float xs[4] = {origin.x, across.x, up.x, far.x};
        const float ys[4] = {origin.y, across.y, up.y, far.y};
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                if (xs[i] == xs[j] || ys[i] == ys[j]) return false;
            }
        }
        return true;
    }
    // Unturned, the quad is a rectangle to SDL: a fill, or a copy of the picture. Only
    // the usual way up (x to the right, y down on screen) is looked at.
    if (m.b != 0.0f || m.c != 0.0f || !(m.a > 0.0f) || !(m.d < 0.0f)) return false;
    if (!textured) return true;  // a clipped fill
    if (flipX) return true;      // a mirrored copy is made whole first, then copied pixel for pixel
    const Vec2 topLeft = m.apply({0.0f, size.height});
    const Vec2 bottomRight = m.apply({size.width, 0.0f});
    const int x = static_cast<int>(topLeft.x);
    const int y = static_cast<int>(topLeft.y);
    const int w = static_cast<int>(bottomRight.x - topLeft.x);
    const int h = static_cast<int>(bottomRight.y - topLeft.y);
    if (w == tw && h == th) return true;  // copied pixel for pixel
    // Scaled across the drawn surface's edge, SDL scales it whole first, then copies.
    if (surfaceW_ <= 0 || surfaceH_ <= 0) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    const int sx = x + viewport.x;
    const int sy = y + viewport.y;
    return sx < 0 || sy < 0 || sx + w > surfaceW_ || sy + h > surfaceH_;
}

SDL_Rect FrameRenderer::boundsOf(float left, float top, float right, float bottom) const {
    const SDL_Rect output{0, 0, outputW_, outputH_};
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return output;
    const double x0 = std::max(-1.0, std::floor(static_cast<double>(left)) - 1.0);
    const double y0 = std::max(-1.0, std::floor(static_cast<double>(top)) - 1.0);
    const double x1 = std::min(static_cast<double>(outputW_) + 1.0, std::ceil(static_cast<double>(right)) + 1.0);
    const double y1 = std::min(static_cast<double>(outputH_) + 1.0, std::ceil(static_cast<double>(bottom)) + 1.0);
    const SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(0.0, x1 - x0)),
                       static_cast<int>(std::max(0.0, y1 - y0))};
    SDL_Rect in{0, 0, 0, 0};
    if (!SDL_IntersectRect(&box, &output, &in)) return SDL_Rect{0, 0, 0, 0};
    return in;
}

void FrameRenderer::issueUncut(const Command& c, const SDL_Rect& area) {
    SDL_Surface* surface = drawnSurface();
    SDL_Rect part{};
    if (!surface || !SDL_IntersectRect(&c.bounds, &area, &part)) return;
    const Uint32 format = surface->format->format;
    if (!side_ || sideW_ != surface->w || sideH_ != surface->h || sideFormat_ != format) {
        if (side_) SDL_DestroyTexture(side_);
        side_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, surface->w, surface->h);
        sideW_ = surface->w;
        sideH_ = surface->h;
        sideFormat_ = format;
    }
    // The pixels under the part as drawn so far go to the side texture, the command is
    // drawn whole onto it as onto the surface, and the part comes back. Pixels outside
    // the part are left as they are on either side: each pixel's blend depends on it alone.
    if (!side_ || SDL_RenderFlush(renderer_) != 0 ||
        SDL_UpdateTexture(side_, &part, pixelAt(surface, part.x, part.y), surface->pitch) != 0 ||
        SDL_SetRenderTarget(renderer_, side_) != 0) {
        redrawAll_ = true;  // the next frame puts right whatever this one could not
        return;
    }
    issue(c);
    if (SDL_RenderReadPixels(renderer_, &part, format, pixelAt(surface, part.x, part.y), surface->pitch) != 0)
        redrawAll_ = true;
    SDL_SetRenderTarget(renderer_, nullptr);
}

bool showDrawn(SDL_Window* window, SDL_Renderer* renderer, const FrameRenderer::FrameChange& change,
               SDL_Point pictureAt) {
    if (!change.changed) return true;
    if (change.whole) {
        SDL_RenderPresent(renderer);
        return true;
    }
    // Only a software renderer draws part of a frame: its window surface shows the areas.
    SDL_RenderFlush(renderer);
    if (pictureAt.x == 0 && pictureAt.y == 0)
        return SDL_UpdateWindowSurfaceRects(window, change.areas.data(), static_cast<int>(change.areas.size())) == 0;
    std::vector<SDL_Rect> shown = change.areas;
    for (SDL_Rect& area : shown) {
        area.x += pictureAt.x;
        area.y += pictureAt.y;
    }
    return SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) == 0;
}

}  // namespace engine::sdl
