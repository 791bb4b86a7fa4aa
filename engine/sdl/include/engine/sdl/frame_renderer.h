#pragma once
// Draws the director's frames through an SDL_Renderer (a window's or a software one).
// Pictures become ARGB8888 textures (the format SDL's blitters handle fastest), made
// from the decoder's surfaces; labels are rendered to a texture per label and again only
// when their text, font or size changes; particles are textured quads. The canvas is
// mapped onto the renderer's whole output with the exact-fit rule.
//
// On a software renderer a sprite's texture is pre-scaled to the size the canvas is
// drawn at, so a sprite at scale 1 is a plain copy rather than a scaled blit; the
// pre-scaled textures are made again when the output size changes. No texture is larger
// than the output's larger side: a larger picture is brought down to it.
//
// Textures are kept while they are in use: once a new scene has replaced the old one
// (the fade over), every picture texture the new scene's first frame did not draw is
// freed, and above a byte budget the least recently drawn ones go first. A texture
// freed too early costs a decode when its picture shows again, never a wrong frame.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/render_sink.h"
#include "engine/sdl/frame_shading.h"
#include "engine/sdl/picture_preparer.h"

namespace engine::sdl {

class FrameRenderer final : public RenderSink {
public:
    // renderer is not owned and must outlive this object (its textures are freed here).
    explicit FrameRenderer(SDL_Renderer* renderer);
    ~FrameRenderer() override;
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Clears to black and draws the director's current frame (scene, fade, overlays).
    // Does not present.
    void drawFrame(const Director& director);

    void drawPicture(const std::string& picture, Size size, const Affine& world, bool flipX,
                     float opacity, bool placeholder) override;
    void drawLabel(const Label& label, const Affine& world, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& world, float opacity) override;
    void drawBlackOverlay(float opacity) override;

    // What was created so far (tests check that caching holds).
    struct Stats {
        int texturesCreated = 0;  // picture textures
        int labelRenders = 0;     // label texts rendered to a texture
        int shadedInPlace = 0;    // fades and shades applied to the pixels directly
    };
    const Stats& stats() const { return stats_; }
    // Picture textures held now, and their bytes of pixels.
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t textureBytes() const { return textureBytes_; }
    // Bytes of picture textures kept beyond those drawn in the last frame.
    void setTextureBudget(std::size_t bytes) { budget_ = bytes; }
    static constexpr std::size_t kDefaultTextureBudget = 64u << 20;
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into:
    // with it, fades and full-window shades darken the pixels in place. (A window's
    // software renderer is found on its own.) Not owned.
    void setTargetSurface(SDL_Surface* surface) { target_ = surface; }
    // From now on, the pictures of a scene that is about to show (the first half of its
    // fade) are decoded on a worker thread and their textures made a few each frame,
    // so its first frames decode nothing. The frames drawn are the same either way.
    void prepareScenesAhead();

private:
    // What a picture's pixels allow: an opaque one is copied instead of blended, a
    // uniform one covering the whole output is a shade of the frame.
    struct PictureLook {
        bool opaque = false;
        bool uniform = false;
        SDL_Color colour{0, 0, 0, 0};  // of a uniform picture
    };
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        PictureLook look;
        bool broughtDown = false;  // made smaller than the picture to fit the output
    };
    struct LabelTexture {
        SDL_Texture* texture = nullptr;  // null when the text could not be rendered
        bool rendered = false;           // tried for this text: a missing font is not retried every frame
        unsigned revision = 0;
        std::string text;
        std::string font;
        float size = 0.0f;
        std::uint64_t lastFrame = 0;
    };

    // The picture's texture (made on first use, pre-scaled to the output when asked and
    // the renderer draws in software); null when it cannot be made.
    SDL_Texture* pictureTexture(const std::string& picture, bool drawnAtOutputScale, PictureLook* look = nullptr);
    // *broughtDown says the picture was larger than the output and was made smaller.
    SDL_Texture* makeTexture(SDL_Surface* decoded, bool preScaled, float density, PictureLook* look = nullptr,
                             bool* broughtDown = nullptr);
    // Textures of the pictures prepared so far (up to a share of bytes a frame), and
    // the pictures of the scene about to show asked for.
    void prepareIncoming(const Director& director);
    // The largest side a texture may have now (a larger picture is brought down).
    float textureLimit() const;
    // A texture of texturePixels (freed here); null when it cannot be made.
    SDL_Texture* textureFrom(SDL_Surface* pixels, PictureLook* look);
    static PictureLook lookOf(const SDL_Surface* argb);
    // The pixels a software renderer draws into (its queue run first); null otherwise.
    SDL_Surface* shadeTarget();
    // Shades every pixel of the output in place as SDL would; false when it cannot (the
    // caller draws the usual way).
    bool shadeWholeOutput(ShadeKind kind, SDL_Color colour, Uint8 opacity);
    // How SDL would blend texture drawn as the w x h node rectangle under world, when
    // that covers the whole output unturned and SDL's way is certain; else none.
    std::optional<ShadeKind> wholeOutputShade(const Affine& world, Size size, SDL_Texture* texture) const;
    // Whether a picture drawn at the output's scale gets a pre-scaled texture now.
    bool preScales(bool drawnAtOutputScale) const;
    // The key a picture file's texture is kept under.
    static std::string textureKey(const std::string& path, bool preScaled);
    // When the scene shown changed: frees every texture the frame about to be drawn
    // does not draw, before that frame makes its own (so the two scenes' textures are
    // never held at once). True when it did.
    bool dropTexturesOfAnotherScene(const Director& director);
    void keepWithinBudget();
    // Frees every picture texture `drop` picks (by its key and entry).
    void dropTexturesIf(const std::function<bool(const std::string&, const PictureTexture&)>& drop);
    SDL_Texture* softDot();
    // A w x h rectangle of node space at (0, 0), mapped by toPixel_ * world.
    void drawQuad(const Affine& world, Size size, SDL_Texture* texture, SDL_Color color, bool flipX);
    // A turned quad in software, m mapping node space to output pixels.
    void drawTurnedQuad(const Affine& m, Size size, SDL_Texture* texture, SDL_Color color, bool flipX);
    static constexpr int kMaxTurnedTiles = 64;
    // Textures are at most the output's larger side (and never held below this).
    static constexpr int kMinTextureLimitSide = 1024;
    void dropUnusedLabels();

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;   // the renderer blits in software: pre-scale pictures
    bool linear_ = false;     // pre-scale by bilinear filtering (else nearest pixel)
    Affine toPixel_;          // canvas -> output pixels
    int outputW_ = 0;
    int outputH_ = 0;
    int textureLimitSide_ = 0;
    SDL_Surface* target_ = nullptr;
    ShadeTables shades_;
    std::unique_ptr<PicturePreparer> preparer_;
    float preScaleX_ = 1.0f;  // output pixels per canvas point, when pre-scaling
    float preScaleY_ = 1.0f;
    std::unordered_map<std::string, PictureTexture> textures_;  // key: preScaled flag + name
    std::size_t textureBytes_ = 0;
    std::size_t budget_ = kDefaultTextureBudget;
    const void* lastShown_ = nullptr;  // the scene the last frame showed
    std::unordered_map<const Label*, LabelTexture> labels_;
    SDL_Texture* dot_ = nullptr;
    std::vector<SDL_Vertex> turnedVertices_;
    std::vector<int> turnedIndices_;
    bool dotTried_ = false;
    std::uint64_t frame_ = 0;
    std::vector<SDL_Vertex> vertices_;  // reused by particle batches
    std::vector<int> indices_;
    Stats stats_;
};

}  // namespace engine::sdl
