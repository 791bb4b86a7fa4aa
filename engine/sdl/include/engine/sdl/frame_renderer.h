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
// Textures are kept while they are in use: when a new scene replaces the old one,
// every picture texture the new scene's first frame does not draw is freed, except
// those the last visit of a place the player comes back to (the menu, the map; see
// Scene::setRevisitedPlace) drew, which are kept for its next visit. All of them stay
// within a byte budget: a texture about to be made first frees older ones (those not
// drawn in the last frames, the ones kept for a next visit last, the least recently
// drawn first), and what is still over the budget after a frame goes the same way,
// never one on screen. A texture freed too early costs a decode when its picture shows
// again, never a wrong frame. A uniform picture drawn as a shade of the frame holds no
// texture while it is (its pixels are one value, made again when drawn otherwise).
//
// A frame is first written down as a list of draw commands (the pictures, texts,
// particle batches and shades with the pixels they may touch), then drawn from it. A
// renderer told to draw only changes compares the list with the last frame's: an
// unchanged frame is not drawn at all, and a changed one is drawn only inside the areas
// where the two lists differ, each area cleared and every command touching it drawn
// again, clipped to it. SDL clips a scaled copy by moving where it samples the picture,
// so such a command is never cut: it is drawn whole onto a copy of the frame to one side
// and only its part inside the area copied back (or, where that copy cannot stand for
// the output, the area grows to hold all of it). The pixels are then those of a whole
// frame. When much changed, or the output, the viewport or the scene shown did, the
// whole frame is drawn. (frame_changes.cpp)

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/render_sink.h"
#include "engine/sdl/frame_shading.h"
#include "engine/sdl/picture_preparer.h"
#include "engine/sdl/picture_raster.h"

namespace engine {
struct PictureInfo;
}

namespace engine::sdl {

class FrameRenderer final : public RenderSink {
public:
    // renderer is not owned and must outlive this object (its textures are freed here).
    explicit FrameRenderer(SDL_Renderer* renderer);
    ~FrameRenderer() override;
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // What the last drawFrame() changed on the output.
    struct FrameChange {
        bool changed = false;  // anything at all: false means the output holds the frame already
        bool whole = false;    // the whole output was drawn (else only `areas`)
        // The areas drawn, in pixels of the viewport, apart; empty for a whole frame.
        std::vector<SDL_Rect> areas;
    };

    // Clears to black and draws the director's current frame (scene, fade, overlays),
    // or only what changed since the last frame (drawOnlyChanges). Does not present.
    const FrameChange& drawFrame(const Director& director);
    // From now on a frame draws only the areas that differ from the frame before (or
    // nothing), with the same pixels as a whole frame. Only a renderer that keeps its
    // output between frames may do this: a software one. Others still skip unchanged
    // frames but draw changed ones whole.
    void drawOnlyChanges(bool on) { onlyChanges_ = on; }
    // The next frame is drawn whole (the window was uncovered, the output was lost).
    void redrawAll() { redrawAll_ = true; }
    // From now on, on a software renderer drawing into a window's surface, pictures
    // drawn turned or scaled are drawn by our own code (picture_raster.h): far faster
    // than SDL's triangles and scaled copies, and cut to an area with the pixels they
    // give whole. Their pixels differ slightly from SDL's, so headless frames (shots)
    // never do this.
    void drawTurnedAndScaledOwnWay(bool on) { rasterOn_ = on; }
    const FrameChange& lastChange() const { return change_; }
    // Above this share of the output's pixels changed, the whole frame is drawn.
    static constexpr double kWholeFrameShare = 1.0 / 3.0;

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
        int wholeFrames = 0;      // frames drawn whole
        int partialFrames = 0;    // frames drawn only where they changed
        int unchangedFrames = 0;  // frames not drawn: nothing had changed
        int drawnOwnWay = 0;      // pictures drawn turned or scaled by our own code
    };
    const Stats& stats() const { return stats_; }
    // Picture textures held now, and their bytes of pixels.
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t textureBytes() const { return textureBytes_; }
    // Bytes of picture textures held at most (more only while they are on screen).
    void setTextureBudget(std::size_t bytes) { budget_ = bytes; }
    // Sized for 2048 x 1536: the menu's and the map's textures kept for their next
    // visits beside the largest scene on screen.
    static constexpr std::size_t kDefaultTextureBudget = 88u << 20;
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into:
    // with it, fades and full-window shades darken the pixels in place. (A window's
    // software renderer is found on its own.) Not owned.
    void setTargetSurface(SDL_Surface* surface) { target_ = surface; }
    // From now on, the pictures of a scene that is about to show (the first half of its
    // fade) and those its shown scene marks as soon shown (Node::setPreparedAhead) are
    // decoded on worker threads and their textures made a few each frame (one outside
    // a fade), so the frames that first draw them decode nothing; and pictures a frame
    // lacks all the same are decoded at once, several together. The frames drawn are
    // the same either way.
    void prepareScenesAhead();

private:
    // What a picture's pixels allow: an opaque one is copied instead of blended, a
    // uniform one covering the whole output is a shade of the frame.
    struct PictureLook {
        bool opaque = false;
        bool uniform = false;
        SDL_Color colour{0, 0, 0, 0};  // of a uniform picture
    };
    // One draw of the frame, as it will be issued to SDL, with the pixels it may touch.
    struct Command {
        enum class Kind : std::uint8_t {
            Quad,       // a texture (or, without one, a filled rectangle) over a node rectangle
            Particles,  // a batch of particle quads
            Shade,      // the whole output shaded in place by tables
            BlackFill,  // the whole output filled with translucent black
        };
        Kind kind = Kind::Quad;
        SDL_Texture* texture = nullptr;
        std::uint64_t textureSerial = 0;  // tells textures apart (an address can be reused)
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{255, 255, 255, 255};
        bool flipX = false;
        Affine world;    // Quad: node space -> canvas
        Size size;       // Quad: the node rectangle
        std::size_t first = 0;  // Particles: vertices in particleVertices_
        std::size_t count = 0;
        const ChannelTables* tables = nullptr;  // Shade
        const RasterPicture* raster = nullptr;  // Quad: drawn by our own code from these pixels
        SDL_Rect bounds{0, 0, 0, 0};  // output pixels the command may touch
        // Drawn clipped to an area it crosses, it gives there the pixels it gives whole.
        bool clipSafe = true;
    };
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        PictureLook look;
        bool broughtDown = false;  // made smaller than the picture to fit the output
        std::uint32_t keptFor = 0;  // the places (a bit each) whose last visit drew it
        int w = 0;  // the texture's size in pixels (also of a uniform picture's stand-in)
        int h = 0;
        std::uint64_t quadFrame = 0;  // the last frame that drew its texture as a quad
        std::shared_ptr<RasterPicture> raster;  // its pixels, once drawn turned or scaled our own way
        bool rasterTried = false;
    };
    // A texture just made, or the stand-in of a uniform picture (no texture yet).
    struct Made {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        PictureLook look;
        bool ok = false;
    };
    struct LabelTexture {
        SDL_Texture* texture = nullptr;  // null when the text could not be rendered
        std::uint64_t serial = 0;
        bool rendered = false;           // tried for this text: a missing font is not retried every frame
        unsigned revision = 0;
        std::string text;
        std::string font;
        float size = 0.0f;
        std::uint64_t lastFrame = 0;
    };

    // The picture's texture entry (made on first use, pre-scaled to the output when
    // asked and the renderer draws in software); null when it cannot be made. A uniform
    // picture's entry may hold no texture yet (see realise()).
    PictureTexture* pictureEntry(const std::string& picture, bool drawnAtOutputScale);
    // The entry's texture, made now for a uniform picture's stand-in; null on failure.
    SDL_Texture* realise(PictureTexture& entry);
    // Frees the textures realise() made for uniform pictures this frame did not draw as
    // quads (after the frame is drawn: a command may still hold one until then).
    void forgetIdleStandIns();
    // *broughtDown says the picture was larger than the output and was made smaller.
    Made makeTexture(SDL_Surface* decoded, bool preScaled, float density, bool* broughtDown = nullptr);
    // Textures of the pictures prepared so far (up to a share of bytes a frame), and
    // the pictures of the scene about to show asked for.
    void prepareIncoming(const Director& director);
    // What the preparer is asked to make of a picture file for the texture under key.
    PicturePreparer::Job jobFor(const std::string& key, const PictureInfo& info, bool preScaled) const;
    // The largest side a texture may have now (a larger picture is brought down).
    float textureLimit() const;
    // A texture of texturePixels (freed here), or a uniform picture's stand-in.
    Made textureFrom(SDL_Surface* pixels);
    // A texture holding a copy of pixels (ARGB8888), room made for it first.
    // (opaque: its alpha is 255 everywhere, so the window's format may hold it.)
    SDL_Texture* createTexture(SDL_Surface* pixels, bool opaque);
    static PictureLook lookOf(const SDL_Surface* argb);
    // The pixels a software renderer draws into (its queue run first); null otherwise.
    SDL_Surface* shadeTarget();
    // Writes down a shade of every pixel of the output in place as SDL would; false when
    // it cannot be done so (the caller draws the usual way).
    bool shadeWholeOutput(ShadeKind kind, SDL_Color colour, Uint8 opacity);
    // The surface a software renderer draws into, whatever its format; null otherwise.
    SDL_Surface* drawnSurface();
    // How SDL would blend a textureW x textureH texture drawn as the w x h node
    // rectangle under world, when that covers the whole output unturned and SDL's way is
    // certain; else none.
    std::optional<ShadeKind> wholeOutputShade(const Affine& world, Size size, int textureW, int textureH) const;
    // Whether a picture drawn at the output's scale gets a pre-scaled texture now.
    bool preScales(bool drawnAtOutputScale) const;
    // The key a picture file's texture is kept under.
    static std::string textureKey(const std::string& path, bool preScaled);
    // When the scene shown changed: frees every texture the frame about to be drawn
    // does not draw, before that frame makes its own (so the two scenes' textures are
    // never held at once), but those kept for a place's next visit and those made
    // ready for the scene now showing. True when it did.
    bool dropTexturesOfAnotherScene(const Director& director);
    // Frees textures until bytes more fit in the budget: never one drawn in this frame,
    // nor, when atNeed (a texture is about to be made in the middle of a frame), one
    // drawn in the last frame, which this frame may still draw; those kept for a next
    // visit go last, the least recently drawn first.
    void makeRoom(std::size_t bytes, bool atNeed);
    void keepWithinBudget() { makeRoom(0, false); }
    // Keeps a new texture of the picture under key.
    PictureTexture& keepTexture(const std::string& key, const Made& made, bool broughtDown, std::uint32_t keptFor);
    // The bit of a scene's revisited place (0 for none).
    std::uint32_t placeBit(const std::string& place);
    // Frees every picture texture `drop` picks (by its key and entry).
    void dropTexturesIf(const std::function<bool(const std::string&, const PictureTexture&)>& drop);
    SDL_Texture* softDot();
    // Writes down a w x h rectangle of node space at (0, 0), mapped by toPixel_ * world.
    void addQuad(const Affine& world, Size size, SDL_Texture* texture, std::uint64_t serial, SDL_BlendMode blend,
                 SDL_Color color, bool flipX, const RasterPicture* raster = nullptr);
    // The surface pictures are drawn into our own way now; null when they are not.
    SDL_Surface* rasterTarget();
    // The entry's pixels for drawing it our own way, read back from its texture once;
    // null when they cannot be had.
    const RasterPicture* rasterOf(PictureTexture& entry);
    // The pixels of a uniform picture for our own drawing: one texel of its colour.
    const RasterPicture* uniformRaster(PictureTexture& entry);
    // The pixels to draw entry with our own code at this transform, or null for SDL's way
    // (no software window, a picture too large, or a copy pixel for pixel).
    const RasterPicture* ownWayRaster(PictureTexture& entry, const Affine& world, Size size);
    // Draws a quad our own way into the drawn surface, clipped to the area being drawn.
    void issueRaster(const Command& c);
    // Larger pictures are left to SDL (a full-window one scaled is its fast path).
    static constexpr int kMaxRasterTexels = 1 << 20;
    // Draws a command, clipped to the renderer's clip rectangle.
    void issue(const Command& c);
    void issueQuad(const Command& c);
    // Draws a command that must not be cut (clipSafe false) as it is drawn whole, into
    // only the part of it inside area.
    void issueUncut(const Command& c, const SDL_Rect& area);
    // A turned quad in software, m mapping node space to output pixels.
    void drawTurnedQuad(const Affine& m, Size size, SDL_Texture* texture, SDL_Color color, bool flipX);
    // Whether the quad is drawn turned: in software as triangles of its own.
    bool drawnTurned(const Affine& world, SDL_Texture* texture) const {
        return software_ && texture && (world.b != 0.0f || world.c != 0.0f);
    }
    // Whether SDL draws the quad, clipped, with the pixels it gives whole; texture w x h.
    bool quadClipSafe(const Affine& m, Size size, bool turned, bool flipX, bool textured, int tw, int th) const;
    // The output pixels within a box of output coordinates, a pixel wider each way.
    SDL_Rect boundsOf(float left, float top, float right, float bottom) const;
    static bool sameCommand(const Command& a, const std::vector<SDL_Vertex>& aVertices, const Command& b,
                            const std::vector<SDL_Vertex>& bVertices);
    // The areas where this frame's commands differ from the last frame's, grown so that
    // no command that must not be cut crosses one; empty when nothing changed. whole is
    // set when they cover too much, or when something covering the output changed.
    std::vector<SDL_Rect> changedAreas(bool& whole) const;
    // Clears each area and draws again every command that touches it, clipped to it.
    void drawAreas(const std::vector<SDL_Rect>& areas);
    // Whether drawing c sets every pixel of area, whatever the pixels held before.
    bool overwrites(const Command& c, const SDL_Rect& area) const;
    // Whether the frame must be drawn whole whatever changed (first frame, a new output).
    bool mustDrawWhole(bool switched, const SDL_Rect& viewport);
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
    std::vector<std::string> places_;  // revisited places met so far, a bit each
    std::uint32_t shownPlace_ = 0;      // the bit of the shown scene's place
    std::uint64_t visitStart_ = 0;      // the frame the shown scene was first drawn in
    std::unordered_set<std::string> incomingKeys_;  // asked for the scene about to show
    // While a frame's first pass only asks for the pictures it lacks, and how many.
    bool askMissing_ = false;
    int missing_ = 0;
    // Bytes of textures and pixels freed since memory was last given back.
    std::size_t freedBytes_ = 0;
    static constexpr std::size_t kReturnMemoryAfterBytes = 8u << 20;
    std::unordered_map<const Label*, LabelTexture> labels_;
    SDL_Texture* dot_ = nullptr;
    std::uint64_t dotSerial_ = 0;
    std::vector<SDL_Vertex> turnedVertices_;
    std::vector<int> turnedIndices_;
    bool dotTried_ = false;
    std::uint64_t frame_ = 0;
    std::vector<int> indices_;          // reused by particle batches
    std::vector<Command> commands_;     // this frame's
    std::vector<Command> previous_;     // the last frame drawn's
    std::vector<SDL_Vertex> particleVertices_;  // this frame's particle quads
    std::vector<SDL_Vertex> previousParticleVertices_;
    std::uint64_t nextSerial_ = 1;
    bool onlyChanges_ = false;
    bool rasterOn_ = false;
    bool redrawAll_ = true;
    bool havePrevious_ = false;
    // What the last frame was drawn into: another output means a whole frame.
    SDL_Rect lastViewport_{0, 0, 0, 0};
    const void* lastPixels_ = nullptr;
    Affine lastToPixel_;
    FrameChange change_;
    const SDL_Rect* area_ = nullptr;  // the area being drawn again; null for a whole frame
    int surfaceW_ = 0;                // the drawn surface's size; 0 when unknown
    int surfaceH_ = 0;
    bool uncutAside_ = false;         // commands not to be cut are drawn whole on side_
    SDL_Texture* side_ = nullptr;     // a render target of the drawn surface's size and format
    int sideW_ = 0;
    int sideH_ = 0;
    Uint32 sideFormat_ = 0;
    Stats stats_;
};

// Shows in window what renderer's last frame drew: nothing when nothing changed, the
// whole frame through SDL_RenderPresent, or only the areas drawn (moved by where the
// picture sits in the window). False when the areas could not be shown: the next frame
// should then be drawn whole.
bool showDrawn(SDL_Window* window, SDL_Renderer* renderer, const FrameRenderer::FrameChange& change,
               SDL_Point pictureAt);

}  // namespace engine::sdl
