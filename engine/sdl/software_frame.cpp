/*
 * Draws a Director's frame into a surface in memory, with no window, and writes it out as a PNG.
 * The surface is made first, then a software renderer that draws into it, then the sink that turns
 * a Director into render commands; teardown runs the other way. A frame has to be drawn before it
 * is saved, since saving only encodes what the surface holds. One entry point builds a frame for a
 * single picture, the other keeps its frame between calls while the size stays the same.
 */
#include "engine/sdl/software_frame.h"

#include "engine/memory_return.h"
#include "engine/sdl/sdl_block_reuse.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/sdl/software_render.h"
#include "engine/shown_text.h"

namespace engine::sdl {

namespace {

// Rounds to the nearest pixel, then clamps: 0.4 gives 1, 20000 gives 16384, and NaN or infinity
// gives 1.
int wholePixels(float side) {
    if (!std::isfinite(side)) return 1;
    return static_cast<int>(std::clamp(std::lround(side), 1L, 16384L));
}

}  // namespace

// Each step needs the one before, so a failure stores its reason in error_ and leaves the rest
// unmade.
SoftwareFrame::SoftwareFrame(Size pixels) {
    initDecoders();
    // ARGB8888: SDL's blitters have fast paths into it that RGBA32 lacks.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, wholePixels(pixels.width), wholePixels(pixels.height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make a frame surface: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    sink_ = std::make_unique<FrameRenderer>(renderer_);
    sink_->setTargetSurface(surface_);
}

SoftwareFrame::~SoftwareFrame() {
    sink_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareFrame::draw(const Director& director) {
    if (!ok()) return;
    sink_->drawFrame(director);
    // The renderer queues its commands; make them land in the surface now.
    SDL_RenderFlush(renderer_);
}

bool SoftwareFrame::savePng(const std::string& path) {
    if (!surface_) return false;
    // Never through a link, never into a pipe or a device (nor waiting for one).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error_ = "cannot write " + shownText(path, 400) + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Emptied only here rather than on opening, once the descriptor is known to be a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        error_ = "cannot write " + shownText(path, 400) + ": not a regular file";
        return false;
    }
    // Ownership moves from fd to file to out, so a failure closes only the outermost one that
    // exists.
    FILE* file = ::fdopen(fd, "wb");
    SDL_RWops* out = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!out) {
        if (file) std::fclose(file);
        else ::close(fd);
        error_ = "cannot write " + shownText(path, 400);
        return false;
    }
    // The last argument makes the call close out, and file and fd with it, on failure too.
    if (IMG_SavePNG_RW(surface_, out, 1) != 0) {
        error_ = "cannot write " + shownText(path, 400) + ": " + SDL_GetError();
        return false;
    }
    return true;
}

std::function<bool(const Director&, Size, const std::string&)> keptFrameShots() {
    struct Kept {
        std::unique_ptr<SoftwareFrame> frame;
        Size pixels;
    };
    // Shared because std::function must be copyable and a unique_ptr is not; copies of the
    // function draw into the same frame.
    auto kept = std::make_shared<Kept>();
    return [kept](const Director& director, Size pixels, const std::string& path) {
        if (!kept->frame || pixels.width != kept->pixels.width || pixels.height != kept->pixels.height) {
            // The old frame goes first, so two surfaces never exist side by side.
            kept->frame.reset();
            kept->frame = std::make_unique<SoftwareFrame>(pixels);
            kept->pixels = pixels;
        }
        if (!kept->frame->ok()) return false;
        kept->frame->draw(director);
        const bool saved = kept->frame->savePng(path);
        // Writing the PNG took a copy of the frame in the file's pixel order.
        releaseSdlBlocks();
        returnFreedMemory();
        return saved;
    };
}

bool renderFrameToPng(const Director& director, Size pixels, const std::string& path) {
    SoftwareFrame frame(pixels);
    if (!frame.ok()) return false;
    frame.draw(director);
    return frame.savePng(path);
}

}  // namespace engine::sdl
