#pragma once
// Software rendering of the director's current frame straight into a surface (no
// window, no display), written as PNG. Used by headless shots and benchmarks.

#include <functional>
#include <string>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/math.h"

namespace engine::sdl {

// Initialises SDL's picture and font libraries (no video, no audio); safe to repeat.
bool initDecoders();
// The decoder the engine's Assets uses (pictures decoded once per process).
AssetDecoder& decoder();
// Renders one frame of `director` at pixels and writes it to path; false on failure.
bool renderFrameToPng(const Director& director, Size pixels, const std::string& path);
// The same as a function that keeps its frame (and the textures in it) from shot to
// shot, as a window keeps its renderer: textures are made once per scene instead of
// once per shot. The frame is made again when the size changes; copies share it.
std::function<bool(const Director&, Size, const std::string&)> keptFrameShots();

}  // namespace engine::sdl
