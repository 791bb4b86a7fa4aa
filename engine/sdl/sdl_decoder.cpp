#include "engine/sdl/sdl_decoder.h"

#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sdl/software_render.h"

namespace engine::sdl {

namespace {

int wholePoints(float pointSize) {
    if (!std::isfinite(pointSize)) return 1;
    return static_cast<int>(std::clamp(std::lround(pointSize), 1L, 2000L));
}

Uint32 bigEndian32(const unsigned char* p) {
    return (Uint32{p[0]} << 24) | (Uint32{p[1]} << 16) | (Uint32{p[2]} << 8) | Uint32{p[3]};
}

// The size of a PNG whose chunks are all present, from IHDR to IEND, each with a good
// checksum (zlib's CRC-32): the container is checked without inflating the pixels,
// which SDL_image does later, when the picture is first drawn. nullopt for anything else (not a PNG,
// cut short, damaged), which the full decode then judges and reports.
std::optional<Size> checkedPngSize(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    const Sint64 size = SDL_RWsize(file);
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const bool read = !bytes.empty() && SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(file);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    std::optional<Size> found;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t length = bigEndian32(chunk);
        if (length > bytes.size() - at - 12) return std::nullopt;
        const auto crc = crc32(0L, chunk + 4, static_cast<uInt>(length + 4));
        if (crc != bigEndian32(chunk + 8 + length)) return std::nullopt;
        if (at == 8) {
            if (length != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
            const Uint32 w = bigEndian32(chunk + 8);
            const Uint32 h = bigEndian32(chunk + 12);
            if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
            found = Size{static_cast<float>(w), static_cast<float>(h)};
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return found;
        at += length + 12;
    }
    return std::nullopt;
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
        SDL_Surface* s = oldest->second.surface;
        // The size stays known, so building a scene with it later decodes nothing.
        headerSizes_[oldest->first] = Size{static_cast<float>(s->w), static_cast<float>(s->h)};
        bytes_ -= bytesOf(s);
        SDL_FreeSurface(s);
        surfaces_.erase(oldest);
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
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    surfaces_[path] = Decoded{converted, ++uses_};
    bytes_ += bytesOf(converted);
    evictOver(budget_, path);
    return converted;
}

std::optional<Size> SdlDecoder::pictureSize(const std::string& path) {
    if (auto it = headerSizes_.find(path); it != headerSizes_.end()) return it->second;
    if (auto it = surfaces_.find(path); it != surfaces_.end()) {
        if (!it->second.surface) return std::nullopt;
        return Size{static_cast<float>(it->second.surface->w), static_cast<float>(it->second.surface->h)};
    }
    if (const std::optional<Size> size = checkedPngSize(path)) {
        headerSizes_[path] = *size;
        return size;
    }
    SDL_Surface* s = surface(path);
    if (!s) return std::nullopt;
    return Size{static_cast<float>(s->w), static_cast<float>(s->h)};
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
    const int wanted = IMG_INIT_PNG;
    bool ok = (IMG_Init(wanted) & wanted) == wanted;
    if (!TTF_WasInit() && TTF_Init() != 0) ok = false;
    return ok;
}

}  // namespace engine::sdl
