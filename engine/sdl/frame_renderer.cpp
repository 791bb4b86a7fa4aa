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
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/services.h"

namespace engine::sdl {

namespace {

constexpr int kDotSide = 32;

// Rounds to the nearest step, so 0.5 becomes 128, and caps anything above 1 at 255. The negated
// test also sends NaN to 0.
Uint8 toByte(float unit) {
    if (!(unit > 0.0f)) return 0;
    return static_cast<Uint8>(std::lround(std::min(unit, 1.0f) * 255.0f));
}

SDL_FPoint toPoint(Vec2 p) { return SDL_FPoint{p.x, p.y}; }

// A w x h ARGB8888 surface of one colour (a uniform picture's pixels made again).
SDL_Surface* uniformPixels(int w, int h, SDL_Color c) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels)
        SDL_FillRect(pixels, nullptr, (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b});
    return pixels;
}

bool nearOne(float v) { return std::fabs(v - 1.0f) < 1e-4f; }

// True for the hint values that ask SDL for filtered scaling.
bool linearScalingAsked() {
    // An unset hint comes back null and means unfiltered. The constructor asks once, so a hint set
    // later does not change how pictures are pre-scaled.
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
    for (auto& [key, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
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
    // With pictures prepared ahead, a first pass over the frame only asks for those it
    // lacks (several decoded at once on the workers and here), and a second writes it
    // down with them all.
    const int shadedBefore = stats_.shadedInPlace;
    missing_ = 0;
    askMissing_ = preparer_ != nullptr;
    commands_.clear();
    particleVertices_.clear();
    director.draw(*this);
    askMissing_ = false;
    if (missing_ > 0) {
        stats_.shadedInPlace = shadedBefore;
        commands_.clear();
        particleVertices_.clear();
        director.draw(*this);
    }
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
        drawAreas(areas);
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
    forgetIdleStandIns();
    sdlBlocksFrameEnded();
    // Freed pictures leave free heap behind that the C library would keep. A software
    // renderer runs its queue when presenting (its scaled blits take pictures of their
    // own there), so it is run first.
    if (switched || freedBytes_ >= kReturnMemoryAfterBytes) {
        SDL_RenderFlush(renderer_);
        releaseSdlBlocks();
        returnFreedMemory();
        freedBytes_ = 0;
    }
    return change_;
}

SDL_Surface* FrameRenderer::drawnSurface() {
    if (!software_) return nullptr;
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool FrameRenderer::dropTexturesOfAnotherScene(const Director& director) {
    const Scene* shown = director.shownScene();
    if (shown == lastShown_) return false;
    lastShown_ = shown;
    // The place just left keeps for its next visit only what this visit drew.
    if (shownPlace_ != 0) {
        for (auto& [key, t] : textures_) {
            if (t.lastFrame < visitStart_) t.keptFor &= ~shownPlace_;
        }
    }
    visitStart_ = frame_;
    shownPlace_ = shown ? placeBit(shown->revisitedPlace()) : 0;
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
    // The frame of the switch is often under the fade at full darkness and draws
    // nothing: what was made ready for the new scene is kept all the same.
    dropTexturesIf([&](const std::string& key, const PictureTexture& t) {
        return t.keptFor == 0 && wanted.keys.count(key) == 0 && incomingKeys_.count(key) == 0;
    });
    incomingKeys_.clear();
    // Their pixels go now, before the new scene's first frame makes its own, rather than
    // wait among SDL's kept blocks.
    releaseSdlBlocks();
    return true;
}

void FrameRenderer::makeRoom(std::size_t bytes, bool atNeed) {
    const std::uint64_t spared = atNeed && frame_ > 0 ? frame_ - 1 : frame_;
    while (textureBytes_ + bytes > budget_) {
        auto first = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (it->second.lastFrame >= spared) continue;  // on screen, or maybe still this frame
            const auto order = [](const PictureTexture& t) { return std::pair(t.keptFor != 0, t.lastFrame); };
            if (first == textures_.end() || order(it->second) < order(first->second)) first = it;
        }
        if (first == textures_.end()) return;
        textureBytes_ -= first->second.bytes;
        freedBytes_ += first->second.bytes;
        if (first->second.texture) SDL_DestroyTexture(first->second.texture);
        textures_.erase(first);
    }
}

std::uint32_t FrameRenderer::placeBit(const std::string& place) {
    if (place.empty()) return 0;
    auto it = std::find(places_.begin(), places_.end(), place);
    if (it == places_.end()) {
        if (places_.size() >= 32) return 0;  // more places than bits: not kept
        it = places_.insert(places_.end(), place);
    }
    return std::uint32_t{1} << (it - places_.begin());
}

FrameRenderer::PictureTexture& FrameRenderer::keepTexture(const std::string& key, const Made& made,
                                                          bool broughtDown, std::uint32_t keptFor) {
    const std::size_t bytes =
        made.texture ? static_cast<std::size_t>(made.w) * static_cast<std::size_t>(made.h) * 4u : 0u;
    PictureTexture& entry = textures_[key];
    entry = PictureTexture{made.texture, nextSerial_++, bytes, frame_, made.look, broughtDown, keptFor, made.w, made.h, 0, nullptr, false};
    textureBytes_ += bytes;
    ++stats_.texturesCreated;
    return entry;
}

void FrameRenderer::dropTexturesIf(const std::function<bool(const std::string&, const PictureTexture&)>& drop) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (drop(it->first, it->second)) {
            textureBytes_ -= it->second.bytes;
            freedBytes_ += it->second.bytes;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

FrameRenderer::Made FrameRenderer::makeTexture(SDL_Surface* decoded, bool preScaled, float density,
                                               bool* broughtDown) {
    // A picture of density 2 drawn at output scale 2 already has a pixel per output pixel.
    const float sx = preScaled ? preScaleX_ / density : 1.0f;
    const float sy = preScaled ? preScaleY_ / density : 1.0f;
    return textureFrom(texturePixels(decoded, sx, sy, linear_, textureLimit(), broughtDown));
}

PicturePreparer::Job FrameRenderer::jobFor(const std::string& key, const PictureInfo& info, bool preScaled) const {
    // The scales makeTexture() would pre-scale the decoded picture by.
    return PicturePreparer::Job{key, info.path, preScaled ? preScaleX_ / info.density : 1.0f,
                                preScaled ? preScaleY_ / info.density : 1.0f, linear_, textureLimit()};
}

float FrameRenderer::textureLimit() const {
    // No texture is larger than the output: a picture far larger than anything it is
    // drawn as (one at the picture limits) costs no more than a full-window one, and its
    // pre-scaled copy is never four times its size.
    return static_cast<float>(std::max({outputW_, outputH_, kMinTextureLimitSide}));
}

FrameRenderer::Made FrameRenderer::textureFrom(SDL_Surface* pixels) {
    Made made;
    if (!pixels) return made;
    made.look = lookOf(pixels);
    made.w = pixels->w;
    made.h = pixels->h;
    // A uniform picture (a popup's shade) is drawn as a shade of the frame's pixels on a
    // software renderer and needs no texture there; its pixels, all one value, are made
    // again should it be drawn the usual way.
    if (made.look.uniform && software_) {
        made.ok = true;
    } else {
        made.texture = createTexture(pixels, made.look.opaque);
        made.ok = made.texture != nullptr;
    }
    freedBytes_ += static_cast<std::size_t>(pixels->h) * static_cast<std::size_t>(pixels->pitch);
    SDL_FreeSurface(pixels);
    return made;
}

SDL_Texture* FrameRenderer::createTexture(SDL_Surface* pixels, bool opaque) {
    makeRoom(static_cast<std::size_t>(pixels->w) * static_cast<std::size_t>(pixels->h) * 4u, true);
    // An opaque picture in the window surface's own format is copied by SDL as plain
    // memory; from ARGB8888 it goes pixel by pixel. (Its pixels' top byte, unused there,
    // stays as it is.)
    const SDL_Surface* window = opaque ? rasterTarget() : nullptr;
    const Uint32 format = window && window->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                      : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* FrameRenderer::realise(PictureTexture& entry) {
    if (entry.texture || !entry.look.uniform) return entry.texture;
    SDL_Surface* pixels = uniformPixels(entry.w, entry.h, entry.look.colour);
    if (!pixels) return nullptr;
    entry.texture = createTexture(pixels, false);
    SDL_FreeSurface(pixels);
    entry.serial = nextSerial_++;
    if (entry.texture) {
        entry.bytes = static_cast<std::size_t>(entry.w) * static_cast<std::size_t>(entry.h) * 4u;
        textureBytes_ += entry.bytes;
    }
    return entry.texture;
}

void FrameRenderer::forgetIdleStandIns() {
    if (!software_) return;
    for (auto& [key, entry] : textures_) {
        if (!entry.texture || !entry.look.uniform || entry.quadFrame == frame_) continue;
        // Made for the frames it grew or faded in; of no use while it shades in place.
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        textureBytes_ -= entry.bytes;
        freedBytes_ += entry.bytes;
        entry.bytes = 0;
    }
}

FrameRenderer::PictureTexture* FrameRenderer::pictureEntry(const std::string& picture, bool drawnAtOutputScale) {
    const bool preScaled = preScales(drawnAtOutputScale);
    const PictureInfo info = assets().picture(picture);
    if (!info.ok) return nullptr;
    const std::string key = textureKey(info.path, preScaled);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastFrame = frame_;
        it->second.keptFor |= shownPlace_;
        return &it->second;
    }
    if (askMissing_) {
        // Asked for first; the frame is written down again once the pass is over.
        preparer_->ask(jobFor(key, info, preScaled), true);
        ++missing_;
        return nullptr;
    }
    bool broughtDown = false;
    Made made;
    // Asked for ahead: its pixels are ready, or soon (a failure is left to the usual path).
    if (preparer_ && preparer_->isAsked(key)) made = textureFrom(preparer_->take(key, &broughtDown));
    if (!made.ok) {
        SDL_Surface* s = sdlDecoder().surface(info.path);
        // The size came from the file's header; the pixels may still turn out unreadable.
        if (!s) assets().reportBroken(picture, "cannot decode picture: " + info.path);
        if (s) {
            made = makeTexture(s, preScaled, info.density, &broughtDown);
            if (!made.ok) assets().reportBroken(picture, SDL_GetError());
            // The texture is the copy kept (and kept for a next visit where asked).
            if (made.ok) sdlDecoder().release(info.path);
        }
    }
    // Only good textures are kept: a missing picture may appear on a later search path.
    if (!made.ok) return nullptr;
    return &keepTexture(key, made, broughtDown, shownPlace_);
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
                            SDL_BlendMode blend, SDL_Color color, bool flipX, const RasterPicture* raster) {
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
    c.raster = raster;
    // Our own drawing gives each pixel its value whatever the clip.
    c.clipSafe = raster || quadClipSafe(m, size, drawnTurned(world, texture), flipX, texture != nullptr, tw, th);
    commands_.push_back(c);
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

void FrameRenderer::issueQuad(const Command& c) {
    if (c.raster) {
        issueRaster(c);
        return;
    }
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
    PictureTexture* entry = placeholder ? nullptr : pictureEntry(picture, true);
    if (entry && entry->look.uniform) {
        const std::optional<ShadeKind> shade = wholeOutputShade(world, size, entry->w, entry->h);
        if (shade && shadeWholeOutput(*shade, entry->look.colour, alpha)) return;
    }
    const RasterPicture* raster = entry ? ownWayRaster(*entry, world, size) : nullptr;
    // A uniform picture drawn our own way (a popup's shade growing in) needs no texture
    // of its size: one texel of its colour is all it samples.
    SDL_Texture* texture = raster && entry->look.uniform ? nullptr : (entry ? realise(*entry) : nullptr);
    if (!texture && !raster) {
        addQuad(world, size, nullptr, 0, SDL_BLENDMODE_BLEND, SDL_Color{255, 0, 255, alpha}, false);
        return;
    }
    entry->quadFrame = frame_;
    // An opaque picture at full opacity gives the same pixels copied as blended.
    const bool copied =
        entry->look.opaque && alpha == 255 && std::fabs(world.b) == 0.0f && std::fabs(world.c) == 0.0f;
    addQuad(world, size, texture, entry->serial, copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
            SDL_Color{255, 255, 255, alpha}, flipX, raster);
}

const RasterPicture* FrameRenderer::ownWayRaster(PictureTexture& entry, const Affine& world, Size size) {
    if (!rasterTarget() || (!entry.look.uniform && entry.w * entry.h > kMaxRasterTexels)) return nullptr;
    // Turned, or scaled: anything but a copy pixel for pixel, which SDL does fast.
    const Affine m = toPixel_ * world;
    const Vec2 topLeft = m.apply({0.0f, size.height});
    const Vec2 bottomRight = m.apply({size.width, 0.0f});
    const bool turned = m.b != 0.0f || m.c != 0.0f;
    if (!turned && static_cast<int>(bottomRight.x - topLeft.x) == entry.w &&
        static_cast<int>(bottomRight.y - topLeft.y) == entry.h)
        return nullptr;
    return rasterOf(entry);
}

SDL_Surface* FrameRenderer::rasterTarget() {
    if (!rasterOn_ || !software_) return nullptr;
    SDL_Surface* surface = drawnSurface();
    if (!surface || SDL_MUSTLOCK(surface) || !isRasterTargetFormat(surface->format->format)) return nullptr;
    return surface;
}

const RasterPicture* FrameRenderer::rasterOf(PictureTexture& entry) {
    if (entry.raster) return entry.raster.get();
    if (entry.rasterTried) return nullptr;
    if (entry.look.uniform) return uniformRaster(entry);
    if (!entry.texture) return nullptr;
    entry.rasterTried = true;
    // The texture's own pixels, copied onto a target of its size and read back: no
    // picture is decoded again. Nothing of this frame is drawn yet, so nothing waits.
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, entry.w, entry.h);
    SDL_Surface* pixels = copy ? SDL_CreateRGBSurfaceWithFormat(0, entry.w, entry.h, 32, SDL_PIXELFORMAT_ARGB8888)
                               : nullptr;
    bool read = false;
    if (pixels && SDL_SetRenderTarget(renderer_, copy) == 0) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_NONE);
        read = SDL_RenderCopy(renderer_, entry.texture, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (read) {
        auto raster = std::make_shared<RasterPicture>(rasterPictureFrom(pixels));
        if (raster->w > 0) {
            entry.bytes += raster->bytes();
            textureBytes_ += raster->bytes();
            entry.raster = std::move(raster);
        }
    }
    if (pixels) SDL_FreeSurface(pixels);
    if (copy) SDL_DestroyTexture(copy);
    return entry.raster.get();
}

const RasterPicture* FrameRenderer::uniformRaster(PictureTexture& entry) {
    entry.rasterTried = true;
    SDL_Surface* one = uniformPixels(1, 1, entry.look.colour);
    if (!one) return nullptr;
    auto raster = std::make_shared<RasterPicture>(rasterPictureFrom(one));
    SDL_FreeSurface(one);
    if (raster->w > 0) entry.raster = std::move(raster);
    return entry.raster.get();
}

void FrameRenderer::issueRaster(const Command& c) {
    SDL_Surface* surface = drawnSurface();
    // What SDL was asked to draw so far must be in the pixels first.
    if (!surface || SDL_RenderFlush(renderer_) != 0) return;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_Rect clip{viewport.x, viewport.y, outputW_, outputH_};
    if (area_) {
        const SDL_Rect part{area_->x + viewport.x, area_->y + viewport.y, area_->w, area_->h};
        if (!SDL_IntersectRect(&part, &clip, &clip)) return;
    }
    const Affine m = Affine::translation(static_cast<float>(viewport.x), static_cast<float>(viewport.y)) * toPixel_ * c.world;
    drawRasterQuad(surface, clip, *c.raster, m, c.size, c.color, c.flipX);
    ++stats_.drawnOwnWay;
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

// Also clears entries of destroyed labels. The key is just an address and is not followed, so the
// label need not exist any more.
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
    PictureTexture* entry = config.texture.empty() ? nullptr : pictureEntry(config.texture, false);
    SDL_Texture* texture = entry ? realise(*entry) : nullptr;
    std::uint64_t serial = 0;
    if (texture) {
        entry->quadFrame = frame_;
        serial = entry->serial;
    } else {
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
    // Making a texture copies its pixels (a full-window one at 2048 x 1536 takes a few
    // milliseconds): one a frame. A picture a frame needs before it is made is made then.
    bool madeOne = false;
    for (const std::string& key : preparer_->ready()) {
        if (madeOne) break;
        bool broughtDown = false;
        SDL_Surface* pixels = preparer_->take(key, &broughtDown);
        if (!pixels) continue;
        if (textures_.count(key) != 0) {
            SDL_FreeSurface(pixels);
            continue;
        }
        const Made texture = textureFrom(pixels);
        if (!texture.ok) continue;
        // For the scene that is about to show, which marks it when it draws it.
        madeOne = keepTexture(key, texture, broughtDown, 0).bytes > 0;
    }
    // What the coming scene draws, and what the shown one marks as soon shown: asked
    // for, or kept from the budget's reach if made.
    class Asking final : public RenderSink {
    public:
        Asking(FrameRenderer& r, bool incoming) : r_(r), incoming_(incoming) {}
        void drawPicture(const std::string& picture, Size size, const Affine& world, bool, float,
                         bool placeholder) override {
            if (placeholder || !(size.width > 0.0f) || !(size.height > 0.0f) ||
                !(std::fabs(world.determinant()) > 0.0f))
                return;
            const PictureInfo info = assets().picture(picture);
            if (!info.ok) return;
            const bool preScaled = r_.preScales(true);
            const std::string key = textureKey(info.path, preScaled);
            if (incoming_) r_.incomingKeys_.insert(key);
            if (auto it = r_.textures_.find(key); it != r_.textures_.end()) {
                it->second.lastFrame = r_.frame_;
            } else if (!r_.preparer_->isAsked(key)) {
                r_.preparer_->ask(r_.jobFor(key, info, preScaled));
            }
        }
        void drawLabel(const Label&, const Affine&, float) override {}
        void drawParticles(const ParticleSystem&, const Affine&, float) override {}
        void drawBlackOverlay(float) override {}

    private:
        FrameRenderer& r_;
        bool incoming_;
    };
    Asking incoming(*this, true);
    director.drawIncoming(incoming);
    Asking soon(*this, false);
    director.drawPreparedAhead(soon);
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

std::optional<ShadeKind> FrameRenderer::wholeOutputShade(const Affine& world, Size size, int tw, int th) const {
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
    // Pixel for pixel, or scaled past the edges (SDL scales into a picture of its own
    // first): a blend pixel for pixel either way.
    if (right - left == static_cast<float>(tw) && bottom - top == static_cast<float>(th)) return ShadeKind::Picture;
    if (left <= -1.0f || top <= -1.0f || right >= w + 1.0f || bottom >= h + 1.0f) return ShadeKind::Picture;
    // Scaled onto exactly the output.
    if (left == 0.0f && top == 0.0f && right == w && bottom == h) return ShadeKind::PictureScaled;
    return std::nullopt;
}

}  // namespace engine::sdl
