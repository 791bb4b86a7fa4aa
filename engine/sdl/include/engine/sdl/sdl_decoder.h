#pragma once
// Pictures and fonts through SDL2_image and SDL2_ttf. A PNG's size is read from its
// header once its chunks are checked whole (lengths and checksums, no inflating), so
// building a scene decodes nothing; the pixels are decoded on first use (the first
// draw), once per process, into a surface kept until clear(). A file that fails the
// check is decoded at once, so a cut or damaged file is reported when it is loaded.
// A file that cannot be decoded is remembered as such and not tried again. Fonts are
// opened once per (path, size).

#include <SDL.h>
#include <SDL_ttf.h>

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

    // The decoded picture (RGBA, owned here, valid until clear()); null when the file
    // cannot be decoded.
    SDL_Surface* surface(const std::string& path);
    // The font at path and point size (rounded to whole points, at least 1), owned
    // here; null when it cannot be opened.
    TTF_Font* font(const std::string& path, float pointSize);
    // How many times a picture file was actually read and decoded.
    int decodeCount() const { return decodes_; }
    // Frees every surface and font (textures made from them stay valid).
    void clear();

private:
    std::unordered_map<std::string, SDL_Surface*> surfaces_;
    std::unordered_map<std::string, Size> headerSizes_;  // checked PNGs not decoded yet
    std::unordered_map<std::string, TTF_Font*> fonts_;
    int decodes_ = 0;
};

// The process-wide decoder (the one software_render.h's decoder() returns).
SdlDecoder& sdlDecoder();

}  // namespace engine::sdl
