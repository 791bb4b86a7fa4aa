#pragma once
// Pictures and fonts through SDL2_image and SDL2_ttf. A PNG's or WebP's size is read
// from its header once its chunks are checked whole (engine/picture_header.h, nothing
// inflated or decoded), so building a scene decodes nothing; the pixels are decoded on
// first use (the first draw). Decoded surfaces are kept within a byte budget, the least recently asked for
// freed first, and a renderer lets go of each once its texture holds a copy (it keeps
// textures for next visits itself), so they are never the only copy. A file that fails the
// check is decoded at once, so a cut or damaged file is reported when it is loaded.
// A file that cannot be decoded is remembered as such and not tried again. Fonts are
// opened once per (path, size).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/math.h"

namespace engine::sdl {

class SdlDecoder final : public AssetDecoder {
public:
    SdlDecoder() = default;
    ~SdlDecoder() override;
    SdlDecoder(const SdlDecoder&) = delete;
    SdlDecoder& operator=(const SdlDecoder&) = delete;

    std::optional<Size> pictureSize(const std::string& path) override;
    std::optional<Size> textSize(const std::string& fontPath, float pointSize,
                                 const std::string& text) override;

    // The decoded picture (RGBA32, owned here, valid until the next surface() call or
    // clear(), whichever comes first); null when the file cannot be decoded.
    SDL_Surface* surface(const std::string& path);
    // Bytes of decoded pixels kept for later use (the one just asked for is always kept).
    void setSurfaceBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t surfaceBytes() const { return bytes_; }
    // The font at path and point size (rounded to whole points, at least 1), owned
    // here; null when it cannot be opened.
    TTF_Font* font(const std::string& path, float pointSize);
    // Frees the decoded pixels of path once a texture holds their copy (its size stays
    // known); a later surface() decodes the file again.
    void release(const std::string& path);
    // How many times a picture file was actually read and decoded.
    int decodeCount() const { return decodes_; }
    // Frees every surface and font (textures made from them stay valid).
    void clear();

    static constexpr std::size_t kDefaultSurfaceBudget = 8u << 20;

private:
    struct Decoded {
        SDL_Surface* surface = nullptr;  // null: the file cannot be decoded
        std::uint64_t lastUse = 0;
    };
    void evictOver(std::size_t budget, const std::string& keep);

    std::unordered_map<std::string, Decoded> surfaces_;
    std::unordered_map<std::string, Size> headerSizes_;  // checked PNGs not decoded yet
    std::unordered_map<std::string, TTF_Font*> fonts_;
    int decodes_ = 0;
    std::uint64_t uses_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultSurfaceBudget;
};

// Bytes of a surface's pixels (0 for null).
std::size_t bytesOf(const SDL_Surface* s);

// The process-wide decoder (the one software_render.h's decoder() returns).
SdlDecoder& sdlDecoder();

}  // namespace engine::sdl
