#include "engine/sdl/sdl_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/memory_return.h"
#include "engine/picture_header.h"
#include "engine/sdl/software_render.h"

namespace engine::sdl {

namespace {

int wholePoints(float pointSize) {
    if (!std::isfinite(pointSize)) return 1;
    return static_cast<int>(std::clamp(std::lround(pointSize), 1L, 2000L));
}

}  // namespace

std::size_t bytesOf(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->h) * static_cast<std::size_t>(s->pitch) : 0;
}

SdlDecoder::~SdlDecoder() { clear(); }

void SdlDecoder::clear() {
    for (auto& [path, d] : surfaces_) SDL_FreeSurface(d.surface);
    surfaces_.clear();
    bytes_ = 0;
    headerSizes_.clear();
    // Fonts can only be closed while the font library is still up.
    if (TTF_WasInit()) {
        for (auto& [key, f] : fonts_) {
            if (f) TTF_CloseFont(f);
        }
    }
    fonts_.clear();
}

void SdlDecoder::evictOver(std::size_t budget, const std::string& keep) {
    while (bytes_ > budget) {
        auto oldest = surfaces_.end();
        for (auto it = surfaces_.begin(); it != surfaces_.end(); ++it) {
            if (!it->second.surface || it->first == keep) continue;
            if (oldest == surfaces_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == surfaces_.end()) return;
        // The size stays known, so building a scene with it later decodes nothing.
        release(std::string(oldest->first));
    }
}

SDL_Surface* SdlDecoder::surface(const std::string& path) {
    if (auto it = surfaces_.find(path); it != surfaces_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.surface;
    }
    initDecoders();
    ++decodes_;
    SDL_Surface* converted = nullptr;
    // Only a file whose header keeps to the picture limits is decoded (its size may be
    // known from an earlier look at that header), so no file makes the decoder allocate
    // more than they allow.
    const bool withinLimits = headerSizes_.count(path) != 0 || checkedPictureSize(path).has_value();
    if (SDL_Surface* loaded = withinLimits ? IMG_Load(path.c_str()) : nullptr) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    surfaces_[path] = Decoded{converted, ++uses_};
    bytes_ += bytesOf(converted);
    evictOver(budget_, path);
    return converted;
}

void SdlDecoder::release(const std::string& path) {
    auto it = surfaces_.find(path);
    if (it == surfaces_.end() || !it->second.surface) return;
    SDL_Surface* s = it->second.surface;
    headerSizes_[path] = Size{static_cast<float>(s->w), static_cast<float>(s->h)};
    bytes_ -= bytesOf(s);
    SDL_FreeSurface(s);
    surfaces_.erase(it);
}

std::optional<Size> SdlDecoder::pictureSize(const std::string& path) {
    if (auto it = headerSizes_.find(path); it != headerSizes_.end()) return it->second;
    if (auto it = surfaces_.find(path); it != surfaces_.end()) {
        if (!it->second.surface) return std::nullopt;
        return Size{static_cast<float>(it->second.surface->w), static_cast<float>(it->second.surface->h)};
    }
    if (const std::optional<Size> size = checkedPictureSize(path)) {
        headerSizes_[path] = *size;
        return size;
    }
    // Not a whole PNG or WebP within the limits: nothing else is decoded.
    return std::nullopt;
}

TTF_Font* SdlDecoder::font(const std::string& path, float pointSize) {
    const int points = wholePoints(pointSize);
    const std::string key = path + '\n' + std::to_string(points);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    initDecoders();
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path.c_str(), points) : nullptr;
    fonts_[key] = f;
    return f;
}

std::optional<Size> SdlDecoder::textSize(const std::string& fontPath, float pointSize,
                                         const std::string& text) {
    TTF_Font* f = font(fontPath, pointSize);
    if (!f) return std::nullopt;
    int w = 0;
    int h = 0;
    if (text.empty()) {
        h = TTF_FontHeight(f);
    } else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        return std::nullopt;
    }
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

SdlDecoder& sdlDecoder() {
    // Never destroyed: fonts must not be closed after the font library shuts down at exit.
    static SdlDecoder* instance = new SdlDecoder();
    return *instance;
}

AssetDecoder& decoder() { return sdlDecoder(); }

bool initDecoders() {
    static const bool apart = [] {
        keepLargeBlocksApart();
        return true;
    }();
    (void)apart;
    // WebP is asked for as well where the library has it (the double-density pictures);
    // the browser's build has none and draws their PNG copies.
    const int wanted = IMG_INIT_PNG;
    bool ok = (IMG_Init(wanted | IMG_INIT_WEBP) & wanted) == wanted;
    if (!TTF_WasInit() && TTF_Init() != 0) ok = false;
    return ok;
}

}  // namespace engine::sdl
