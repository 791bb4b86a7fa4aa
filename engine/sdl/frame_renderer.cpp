#include "engine/sdl/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/label.h"
#include "engine/memory_return.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sdl/picture_pixels.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/services.h"

namespace engine::sdl {

namespace {

constexpr int kDotSide = 32;

Uint8 toByte(float unit) {
    if (!(unit > 0.0f)) return 0;
    return static_cast<Uint8>(std::lround(std::min(unit, 1.0f) * 255.0f));
}

SDL_FPoint toPoint(Vec2 p) { return SDL_FPoint{p.x, p.y}; }

bool nearOne(float v) { return std::fabs(v - 1.0f) < 1e-4f; }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

Uint8* pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// True for the hint values that ask SDL for filtered scaling.
bool linearScalingAsked() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    if (!hint) return false;
    const std::string h = hint;
    return h == "1" || h == "2" || h == "linear" || h == "best";
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer), linear_(linearScalingAsked()) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

FrameRenderer::~FrameRenderer() {
    for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture);
    for (auto& [label, entry] : labels_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    if (dot_) SDL_DestroyTexture(dot_);
    if (side_) SDL_DestroyTexture(side_);
}

const FrameRenderer::FrameChange& FrameRenderer::drawFrame(const Director& director) {
    change_ = FrameChange{};
    if (!renderer_) return change_;
    ++frame_;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A host that letterboxes the picture draws it in a viewport of the output.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.w > 0 && viewport.h > 0) {
        w = viewport.w;
        h = viewport.h;
    }
    outputW_ = w;
    outputH_ = h;
    // Pictures brought down to the output's size are made again when it changes.
    if (const int limit = std::max({w, h, kMinTextureLimitSide}); limit != textureLimitSide_) {
        dropTexturesIf([](const std::string&, const PictureTexture& t) { return t.broughtDown; });
        textureLimitSide_ = limit;
        if (preparer_) preparer_ = std::make_unique<PicturePreparer>();
    }
    const Size canvas = director.windowSize();
    // Exact fit: each axis stretched on its own; the canvas's y goes up, the pixels' down.
    const float sx = static_cast<float>(w) / canvas.width;
    const float sy = static_cast<float>(h) / canvas.height;
    toPixel_ = Affine{sx, 0.0f, 0.0f, -sy, 0.0f, static_cast<float>(h)};
    const bool preScale = software_ && std::isfinite(sx) && std::isfinite(sy) && !(nearOne(sx) && nearOne(sy));
    const float wantX = preScale ? sx : 1.0f;
    const float wantY = preScale ? sy : 1.0f;
    if (wantX != preScaleX_ || wantY != preScaleY_) {
        // The output changed size: the pre-scaled textures are made again as they are drawn.
        dropTexturesIf([](const std::string& key, const PictureTexture&) { return !key.empty() && key.front() == '\n'; });
        preScaleX_ = wantX;
        preScaleY_ = wantY;
        // Pictures being prepared at the old scale are of no use now.
        if (preparer_) preparer_ = std::make_unique<PicturePreparer>();
    }
    prepareIncoming(director);
    const bool switched = dropTexturesOfAnotherScene(director);
    surfaceW_ = 0;
    surfaceH_ = 0;
    const SDL_Surface* drawn = drawnSurface();
    if (drawn) {
        surfaceW_ = drawn->w;
        surfaceH_ = drawn->h;
    }
    // A command that must not be cut can be drawn whole to one side when the viewport is
    // the whole surface: the side texture is then the surface's double to SDL.
    uncutAside_ = drawn && viewport.x == 0 && viewport.y == 0 && w == drawn->w && h == drawn->h;
    // The frame written down, then drawn whole, in the areas that changed, or not at all.
    commands_.clear();
    particleVertices_.clear();
    director.draw(*this);
    // A fade is drawn whole frame by frame and its two scenes hold the most textures:
    // the side texture (a frame's worth of pixels) is not kept through it.
    if (side_ && (switched || director.isInFade())) {
        SDL_DestroyTexture(side_);
        side_ = nullptr;
    }
    const SDL_Rect drawnViewport{viewport.x, viewport.y, w, h};
    bool whole = mustDrawWhole(switched, drawnViewport);
    lastViewport_ = drawnViewport;
    lastToPixel_ = toPixel_;
    lastPixels_ = drawn ? drawn->pixels : nullptr;
    const std::vector<SDL_Rect> areas = whole ? std::vector<SDL_Rect>{} : changedAreas(whole);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (whole) {
        SDL_RenderClear(renderer_);
        for (const Command& c : commands_) issue(c);
        change_.changed = true;
        change_.whole = true;
        redrawAll_ = false;
        ++stats_.wholeFrames;
    } else if (!areas.empty()) {
        for (const SDL_Rect& area : areas) {
            area_ = &area;
            SDL_RenderSetClipRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &area);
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
        change_.changed = true;
        change_.areas = areas;
        ++stats_.partialFrames;
    } else {
        ++stats_.unchangedFrames;
    }
    std::swap(previous_, commands_);
    std::swap(previousParticleVertices_, particleVertices_);
    havePrevious_ = true;
    dropUnusedLabels();
    keepWithinBudget();
    if (switched) returnFreedMemory();
    return change_;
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

SDL_Surface* FrameRenderer::drawnSurface() {
    if (!software_) return nullptr;
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

namespace {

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

bool FrameRenderer::dropTexturesOfAnotherScene(const Director& director) {
    const Scene* shown = director.shownScene();
    if (shown == lastShown_) return false;
    lastShown_ = shown;
    // The keys of every texture the coming frame draws, found by drawing it into a sink
    // that only asks what each picture is.
    class Wanted final : public RenderSink {
    public:
        explicit Wanted(const FrameRenderer& r) : r_(r) {}
        void drawPicture(const std::string& picture, Size size, const Affine& world, bool, float,
                         bool placeholder) override {
            if (!placeholder && size.width > 0.0f && size.height > 0.0f && std::fabs(world.determinant()) > 0.0f)
                keys.insert(textureKey(assets().picture(picture).path, r_.preScales(true)));
        }
        void drawLabel(const Label&, const Affine&, float) override {}
        void drawParticles(const ParticleSystem& system, const Affine&, float) override {
            const std::string& texture = system.config().texture;
            if (!texture.empty()) keys.insert(textureKey(assets().picture(texture).path, r_.preScales(false)));
        }
        void drawBlackOverlay(float) override {}
        std::unordered_set<std::string> keys;

    private:
        const FrameRenderer& r_;
    } wanted(*this);
    director.draw(wanted);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (wanted.keys.count(it->first) == 0) {
            textureBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

void FrameRenderer::keepWithinBudget() {
    while (textureBytes_ > budget_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (it->second.lastFrame == frame_) continue;  // on screen now
            if (oldest == textures_.end() || it->second.lastFrame < oldest->second.lastFrame) oldest = it;
        }
        if (oldest == textures_.end()) return;
        textureBytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        textures_.erase(oldest);
    }
}

void FrameRenderer::dropTexturesIf(const std::function<bool(const std::string&, const PictureTexture&)>& drop) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (drop(it->first, it->second)) {
            textureBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* FrameRenderer::makeTexture(SDL_Surface* decoded, bool preScaled, float density, PictureLook* look,
                                        bool* broughtDown) {
    // A picture of density 2 drawn at output scale 2 already has a pixel per output pixel.
    const float sx = preScaled ? preScaleX_ / density : 1.0f;
    const float sy = preScaled ? preScaleY_ / density : 1.0f;
    return textureFrom(texturePixels(decoded, sx, sy, linear_, textureLimit(), broughtDown), look);
}

float FrameRenderer::textureLimit() const {
    // No texture is larger than the output: a picture far larger than anything it is
    // drawn as (one at the picture limits) costs no more than a full-window one, and its
    // pre-scaled copy is never four times its size.
    return static_cast<float>(std::max({outputW_, outputH_, kMinTextureLimitSide}));
}

SDL_Texture* FrameRenderer::textureFrom(SDL_Surface* pixels, PictureLook* look) {
    if (!pixels) return nullptr;
    if (look) *look = lookOf(pixels);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    SDL_FreeSurface(pixels);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* FrameRenderer::pictureTexture(const std::string& picture, bool drawnAtOutputScale, PictureLook* look,
                                            std::uint64_t* serial) {
    const bool preScaled = preScales(drawnAtOutputScale);
    const PictureInfo info = assets().picture(picture);
    const std::string key = textureKey(info.path, preScaled);
    if (auto it = textures_.find(key); info.ok && it != textures_.end()) {
        it->second.lastFrame = frame_;
        if (look) *look = it->second.look;
        if (serial) *serial = it->second.serial;
        return it->second.texture;
    }
    PictureLook made;
    bool broughtDown = false;
    SDL_Texture* texture = nullptr;
    // Asked for ahead: its pixels are ready, or soon (a failure is left to the usual path).
    if (info.ok && preparer_ && preparer_->isAsked(key)) {
        texture = textureFrom(preparer_->take(key, &broughtDown), &made);
        if (texture) ++stats_.texturesCreated;
    }
    if (info.ok && !texture) {
        SDL_Surface* s = sdlDecoder().surface(info.path);
        // The size came from the file's header; the pixels may still turn out unreadable.
        if (!s) assets().reportBroken(picture, "cannot decode picture: " + info.path);
        if (s) {
            texture = makeTexture(s, preScaled, info.density, &made, &broughtDown);
            if (texture) {
                ++stats_.texturesCreated;
            } else {
                assets().reportBroken(picture, SDL_GetError());
            }
        }
    }
    // Only good textures are kept: a missing picture may appear on a later search path.
    if (texture) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
        const std::uint64_t made_serial = nextSerial_++;
        textures_[key] = PictureTexture{texture, made_serial, bytes, frame_, made, broughtDown};
        textureBytes_ += bytes;
        if (look) *look = made;
        if (serial) *serial = made_serial;
    }
    return texture;
}

bool FrameRenderer::preScales(bool drawnAtOutputScale) const {
    return drawnAtOutputScale && !(preScaleX_ == 1.0f && preScaleY_ == 1.0f);
}

std::string FrameRenderer::textureKey(const std::string& path, bool preScaled) {
    // Kept by the file found, not by the name: a name can lead to another file once the
    // search paths change (a language folder in front of the common one). Paths never
    // start with a line break, so it marks the pre-scaled copies.
    return preScaled ? '\n' + path : path;
}

SDL_Texture* FrameRenderer::softDot() {
    if (dotTried_) return dot_;
    dotTried_ = true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDotSide, kDotSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // White, opaque in the middle, fading to nothing at the rim.
    const float r = kDotSide * 0.5f;
    for (int y = 0; y < kDotSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kDotSide; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - r) / r;
            const float dy = (static_cast<float>(y) + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp((1.0f - d) / 0.6f, 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, toByte(t * t * (3.0f - 2.0f * t)));
        }
    }
    dot_ = SDL_CreateTextureFromSurface(renderer_, s);
    dotSerial_ = nextSerial_++;
    SDL_FreeSurface(s);
    return dot_;
}

void FrameRenderer::addQuad(const Affine& world, Size size, SDL_Texture* texture, std::uint64_t serial,
                            SDL_BlendMode blend, SDL_Color color, bool flipX) {
    Command c;
    c.kind = Command::Kind::Quad;
    c.texture = texture;
    c.textureSerial = serial;
    c.blend = blend;
    c.color = color;
    c.flipX = flipX;
    c.world = world;
    c.size = size;
    const Affine m = toPixel_ * world;
    const Vec2 corners[4] = {m.apply({0.0f, size.height}), m.apply({size.width, size.height}),
                             m.apply({size.width, 0.0f}), m.apply({0.0f, 0.0f})};
    float left = corners[0].x;
    float right = left;
    float top = corners[0].y;
    float bottom = top;
    for (const Vec2& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    c.bounds = boundsOf(left, top, right, bottom);
    int tw = 0;
    int th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    c.clipSafe = quadClipSafe(m, size, drawnTurned(world, texture), flipX, texture != nullptr, tw, th);
    commands_.push_back(c);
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

void FrameRenderer::issue(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Quad:
            issueQuad(c);
            break;
        case Command::Kind::Particles: {
            indices_.clear();
            for (std::size_t q = 0; q < c.count / 4; ++q) {
                const int base = static_cast<int>(q * 4);
                for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
            }
            // The texture may be shared with sprites, so its blend mode is set for every batch.
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_RenderGeometry(renderer_, c.texture, particleVertices_.data() + c.first, static_cast<int>(c.count),
                               indices_.data(), static_cast<int>(indices_.size()));
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            break;
        }
        case Command::Kind::Shade: {
            SDL_Surface* target = shadeTarget();
            // What was drawn so far must be in the pixels before they are shaded.
            if (!target || SDL_RenderFlush(renderer_) != 0) break;
            if (area_) {
                applyShade(target, *c.tables, *area_);
            } else {
                applyShade(target, *c.tables);
            }
            break;
        }
        case Command::Kind::BlackFill:
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, c.color.a);
            SDL_RenderFillRect(renderer_, nullptr);
            break;
    }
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
    SDL_RenderReadPixels(renderer_, &part, format, pixelAt(surface, part.x, part.y), surface->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
}

void FrameRenderer::issueQuad(const Command& c) {
    if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, c.blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    const Affine m = toPixel_ * c.world;
    const Size size = c.size;
    if (drawnTurned(c.world, c.texture)) {
        drawTurnedQuad(m, size, c.texture, c.color, c.flipX);
        return;
    }
    const float u0 = c.flipX ? 1.0f : 0.0f;
    const float u1 = c.flipX ? 0.0f : 1.0f;
    // Node space has y up, so the picture's top row sits at y = height.
    const SDL_Vertex v[4] = {
        {toPoint(m.apply({0.0f, size.height})), c.color, {u0, 0.0f}},
        {toPoint(m.apply({size.width, size.height})), c.color, {u1, 0.0f}},
        {toPoint(m.apply({size.width, 0.0f})), c.color, {u1, 1.0f}},
        {toPoint(m.apply({0.0f, 0.0f})), c.color, {u0, 1.0f}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, c.texture, v, 4, kIndices, 6);
}

// SDL's software triangles multiply a texel coordinate by the triangle's area in 32
// bits: a large picture drawn turned and large on screen overflows that and reads far
// outside the picture (a 4096 x 4096 one crashed at 800 px). Such a quad is drawn as a
// grid of smaller quads, each small enough for its picture's size; the game's own turned
// sprites, a few hundred pixels drawn from pictures as large, stay one quad.
void FrameRenderer::drawTurnedQuad(const Affine& m, Size size, SDL_Texture* texture, SDL_Color color, bool flipX) {
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const double texels = std::max(1, std::max(tw, th));
    const Vec2 origin = m.apply({0.0f, 0.0f});
    const Vec2 across = m.apply({size.width, 0.0f});
    const Vec2 up = m.apply({0.0f, size.height});
    const double side = std::max(std::hypot(across.x - origin.x, across.y - origin.y),
                                 std::hypot(up.x - origin.x, up.y - origin.y));
    // texels x (tile side)^2 stays below 2^26, far from where the product overflows.
    const double tileSide = std::max(16.0, std::sqrt(static_cast<double>(1 << 26) / texels));
    const int n = static_cast<int>(std::clamp(std::ceil(side / tileSide), 1.0, static_cast<double>(kMaxTurnedTiles)));
    turnedVertices_.clear();
    turnedIndices_.clear();
    for (int row = 0; row <= n; ++row) {
        const float v = static_cast<float>(row) / static_cast<float>(n);
        for (int col = 0; col <= n; ++col) {
            const float u = static_cast<float>(col) / static_cast<float>(n);
            // Node space has y up, so the picture's top row (v = 0) sits at y = height.
            const Vec2 p = m.apply({u * size.width, (1.0f - v) * size.height});
            turnedVertices_.push_back(SDL_Vertex{toPoint(p), color, {flipX ? 1.0f - u : u, v}});
        }
    }
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const int a = row * (n + 1) + col;
            const int b = a + 1;
            const int c = a + n + 2;
            const int d = a + n + 1;
            for (const int i : {a, b, c, a, c, d}) turnedIndices_.push_back(i);
        }
    }
    SDL_RenderGeometry(renderer_, texture, turnedVertices_.data(), static_cast<int>(turnedVertices_.size()),
                       turnedIndices_.data(), static_cast<int>(turnedIndices_.size()));
}

void FrameRenderer::drawPicture(const std::string& picture, Size size, const Affine& world, bool flipX,
                                float opacity, bool placeholder) {
    const Uint8 alpha = toByte(opacity);
    if (alpha == 0 || !(size.width > 0.0f) || !(size.height > 0.0f)) return;
    // A node at scale 0 covers no pixel: its picture is neither decoded nor drawn (the
    // level map keeps most of its pictures that way).
    if (!(std::fabs(world.determinant()) > 0.0f)) return;
    PictureLook look;
    std::uint64_t serial = 0;
    SDL_Texture* texture = placeholder ? nullptr : pictureTexture(picture, true, &look, &serial);
    if (!texture) {
        addQuad(world, size, nullptr, 0, SDL_BLENDMODE_BLEND, SDL_Color{255, 0, 255, alpha}, false);
        return;
    }
    if (look.uniform) {
        const std::optional<ShadeKind> shade = wholeOutputShade(world, size, texture);
        if (shade && shadeWholeOutput(*shade, look.colour, alpha)) return;
    }
    // An opaque picture at full opacity gives the same pixels copied as blended.
    const bool copied = look.opaque && alpha == 255 && std::fabs(world.b) == 0.0f && std::fabs(world.c) == 0.0f;
    addQuad(world, size, texture, serial, copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
            SDL_Color{255, 255, 255, alpha}, flipX);
}

void FrameRenderer::drawLabel(const Label& label, const Affine& world, float opacity) {
    const Color c = label.color();
    const Uint8 alpha = toByte(opacity * (static_cast<float>(c.a) / 255.0f));
    if (alpha == 0 || label.text().empty()) return;

    LabelTexture& entry = labels_[&label];
    entry.lastFrame = frame_;
    // The text is compared as well as the revision: a new label may reuse a dead one's address.
    const bool stale = !entry.rendered || entry.revision != label.revision() || entry.text != label.text() ||
                       entry.font != label.font() || entry.size != label.fontSize();
    if (stale) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        entry.rendered = true;
        entry.revision = label.revision();
        entry.text = label.text();
        entry.font = label.font();
        entry.size = label.fontSize();
        const std::optional<std::string> path = assets().fontPath(label.font());
        TTF_Font* font = path ? sdlDecoder().font(*path, label.fontSize()) : nullptr;
        // Rendered white; the label's colour tints it, so a colour change costs nothing.
        SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, label.text().c_str(), SDL_Color{255, 255, 255, 255})
                              : nullptr;
        if (s) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.serial = nextSerial_++;
            SDL_FreeSurface(s);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        ++stats_.labelRenders;
    }
    if (!entry.texture) return;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
    addQuad(world, Size{static_cast<float>(w), static_cast<float>(h)}, entry.texture, entry.serial,
            SDL_BLENDMODE_BLEND, SDL_Color{c.r, c.g, c.b, alpha}, false);
}

void FrameRenderer::dropUnusedLabels() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (it->second.lastFrame != frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameRenderer::drawParticles(const ParticleSystem& system, const Affine& world, float opacity) {
    const auto& particles = system.particles();
    if (particles.empty() || !(opacity > 0.0f)) return;
    const ParticleConfig& config = system.config();
    std::uint64_t serial = 0;
    SDL_Texture* texture = config.texture.empty() ? nullptr : pictureTexture(config.texture, false, nullptr, &serial);
    if (!texture) {
        texture = softDot();
        serial = dotSerial_;
    }
    if (!texture) return;

    const Affine m = toPixel_ * world;
    Command c;
    c.kind = Command::Kind::Particles;
    c.texture = texture;
    c.textureSerial = serial;
    c.blend = config.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    c.first = particleVertices_.size();
    float left = INFINITY;
    float top = INFINITY;
    float right = -INFINITY;
    float bottom = -INFINITY;
    for (const Particle& p : particles) {
        // Size, spin and colour now come from the particle itself, the one place they
        // are worked out.
        const float half = std::max(0.0f, p.size()) * 0.5f;
        if (!(half > 0.0f)) continue;
        const SDL_Color color{toByte(p.color(0)), toByte(p.color(1)), toByte(p.color(2)),
                              toByte(p.color(3) * opacity)};
        if (color.a == 0) continue;
        const Affine local =
            m * Affine::translation(p.position.x, p.position.y) * Affine::rotation(p.spin());
        const SDL_Vertex quad[4] = {
            {toPoint(local.apply({-half, half})), color, {0.0f, 0.0f}},
            {toPoint(local.apply({half, half})), color, {1.0f, 0.0f}},
            {toPoint(local.apply({half, -half})), color, {1.0f, 1.0f}},
            {toPoint(local.apply({-half, -half})), color, {0.0f, 1.0f}},
        };
        for (const SDL_Vertex& v : quad) {
            particleVertices_.push_back(v);
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
            top = std::min(top, v.position.y);
            bottom = std::max(bottom, v.position.y);
        }
    }
    c.count = particleVertices_.size() - c.first;
    if (c.count == 0) return;
    c.bounds = boundsOf(left, top, right, bottom);
    // Quads SDL takes for rectangles are scaled copies: a batch is never cut.
    c.clipSafe = !software_;
    commands_.push_back(c);
}

void FrameRenderer::drawBlackOverlay(float opacity) {
    const Uint8 alpha = toByte(opacity);
    if (alpha == 0) return;
    if (shadeWholeOutput(ShadeKind::Fill, SDL_Color{0, 0, 0, alpha}, 255)) return;
    Command c;
    c.kind = Command::Kind::BlackFill;
    c.color = SDL_Color{0, 0, 0, alpha};
    c.bounds = SDL_Rect{0, 0, outputW_, outputH_};
    commands_.push_back(c);
}

void FrameRenderer::prepareScenesAhead() {
    if (!preparer_) preparer_ = std::make_unique<PicturePreparer>();
}

void FrameRenderer::prepareIncoming(const Director& director) {
    if (!preparer_) return;
    // Making a texture copies its pixels: a few large ones a frame at most.
    constexpr std::size_t kBytesPerFrame = 24u << 20;
    std::size_t made = 0;
    for (const std::string& key : preparer_->ready()) {
        if (made >= kBytesPerFrame) break;
        bool broughtDown = false;
        SDL_Surface* pixels = preparer_->take(key, &broughtDown);
        if (!pixels) continue;
        if (textures_.count(key) != 0) {
            SDL_FreeSurface(pixels);
            continue;
        }
        PictureLook look;
        SDL_Texture* texture = textureFrom(pixels, &look);
        if (!texture) continue;
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
        textures_[key] = PictureTexture{texture, nextSerial_++, bytes, frame_, look, broughtDown};
        textureBytes_ += bytes;
        made += bytes;
        ++stats_.texturesCreated;
    }
    // What the coming scene draws: asked for, or kept from the budget's reach if made.
    class Asking final : public RenderSink {
    public:
        explicit Asking(FrameRenderer& r) : r_(r) {}
        void drawPicture(const std::string& picture, Size size, const Affine& world, bool, float,
                         bool placeholder) override {
            if (placeholder || !(size.width > 0.0f) || !(size.height > 0.0f) ||
                !(std::fabs(world.determinant()) > 0.0f))
                return;
            const PictureInfo info = assets().picture(picture);
            if (!info.ok) return;
            const bool preScaled = r_.preScales(true);
            const std::string key = textureKey(info.path, preScaled);
            if (auto it = r_.textures_.find(key); it != r_.textures_.end()) {
                it->second.lastFrame = r_.frame_;
            } else if (!r_.preparer_->isAsked(key)) {
                r_.preparer_->ask(PicturePreparer::Job{key, info.path, preScaled ? r_.preScaleX_ / info.density : 1.0f,
                                                       preScaled ? r_.preScaleY_ / info.density : 1.0f, r_.linear_,
                                                       r_.textureLimit()});
            }
        }
        void drawLabel(const Label&, const Affine&, float) override {}
        void drawParticles(const ParticleSystem&, const Affine&, float) override {}
        void drawBlackOverlay(float) override {}

    private:
        FrameRenderer& r_;
    } asking(*this);
    director.drawIncoming(asking);
}

FrameRenderer::PictureLook FrameRenderer::lookOf(const SDL_Surface* argb) {
    PictureLook look;
    Uint32 pixel = 0;
    look.uniform = isUniform(argb, &pixel);
    if (look.uniform) {
        look.colour = SDL_Color{static_cast<Uint8>((pixel >> 16) & 0xFFu), static_cast<Uint8>((pixel >> 8) & 0xFFu),
                                static_cast<Uint8>(pixel & 0xFFu), static_cast<Uint8>(pixel >> 24)};
        look.opaque = look.colour.a == 255;
    } else {
        look.opaque = isOpaque(argb);
    }
    return look;
}

SDL_Surface* FrameRenderer::shadeTarget() {
    SDL_Surface* target = drawnSurface();
    if (!target || target->w != outputW_ || target->h != outputH_ || SDL_MUSTLOCK(target) ||
        !isShadeFormat(target->format->format))
        return nullptr;
    return target;
}

bool FrameRenderer::shadeWholeOutput(ShadeKind kind, SDL_Color colour, Uint8 opacity) {
    SDL_Surface* target = shadeTarget();
    if (!target) return false;
    const ChannelTables* tables = shades_.find(kind, colour, opacity, target->format->format);
    if (!tables) return false;
    Command c;
    c.kind = Command::Kind::Shade;
    c.tables = tables;
    c.bounds = SDL_Rect{0, 0, outputW_, outputH_};
    commands_.push_back(c);
    ++stats_.shadedInPlace;
    return true;
}

std::optional<ShadeKind> FrameRenderer::wholeOutputShade(const Affine& world, Size size, SDL_Texture* texture) const {
    const Affine m = toPixel_ * world;
    if (m.b != 0.0f || m.c != 0.0f) return std::nullopt;
    const Vec2 p0 = m.apply({0.0f, 0.0f});
    const Vec2 p1 = m.apply({size.width, size.height});
    const float left = std::min(p0.x, p1.x);
    const float top = std::min(p0.y, p1.y);
    const float right = std::max(p0.x, p1.x);
    const float bottom = std::max(p0.y, p1.y);
    const float w = static_cast<float>(outputW_);
    const float h = static_cast<float>(outputH_);
    if (left > 0.0f || top > 0.0f || right < w || bottom < h) return std::nullopt;
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Pixel for pixel, or scaled past the edges (SDL scales into a picture of its own
    // first): a blend pixel for pixel either way.
    if (right - left == static_cast<float>(tw) && bottom - top == static_cast<float>(th)) return ShadeKind::Picture;
    if (left <= -1.0f || top <= -1.0f || right >= w + 1.0f || bottom >= h + 1.0f) return ShadeKind::Picture;
    // Scaled onto exactly the output.
    if (left == 0.0f && top == 0.0f && right == w && bottom == h) return ShadeKind::PictureScaled;
    return std::nullopt;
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
