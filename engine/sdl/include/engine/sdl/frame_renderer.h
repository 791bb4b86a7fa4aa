#pragma once
// Draws the director's frames through an SDL_Renderer (a window's or a software one).
// Pictures become textures once per file name, made from the decoder's surfaces so
// nothing is decoded twice; labels are rendered to a texture per label and again only
// when their text, font or size changes; particles are textured quads. The canvas is
// mapped onto the renderer's whole output with the exact-fit rule.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/render_sink.h"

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
    };
    const Stats& stats() const { return stats_; }

private:
    struct LabelTexture {
        SDL_Texture* texture = nullptr;  // null when the text could not be rendered
        bool rendered = false;           // tried for this text: a missing font is not retried every frame
        unsigned revision = 0;
        std::string text;
        std::string font;
        float size = 0.0f;
        std::uint64_t lastFrame = 0;
    };

    // The picture's texture by file name (created once); null when it cannot be made.
    SDL_Texture* pictureTexture(const std::string& picture);
    SDL_Texture* softDot();
    // A w x h rectangle of node space at (0, 0), mapped by toPixel_ * world.
    void drawQuad(const Affine& world, Size size, SDL_Texture* texture, SDL_Color color, bool flipX);
    void dropUnusedLabels();

    SDL_Renderer* renderer_ = nullptr;
    Affine toPixel_;  // canvas -> output pixels
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::unordered_map<const Label*, LabelTexture> labels_;
    SDL_Texture* dot_ = nullptr;
    bool dotTried_ = false;
    std::uint64_t frame_ = 0;
    std::vector<SDL_Vertex> vertices_;  // reused by particle batches
    std::vector<int> indices_;
    Stats stats_;
};

}  // namespace engine::sdl
