#pragma once
// The game's window and the renderer it draws with. The accelerated renderer, asked to
// wait for the display's vertical blank, where the graphics driver draws in hardware;
// SDL's software renderer, blitting straight into the window's own surface, where there
// is no such driver or where the OpenGL driver itself rasterises on the CPU. There the
// software renderer costs a fraction of the CPU the driver's pipeline does, and the
// window is made without OpenGL so the driver's code is not even loaded. A renderer
// named in SDL_RENDER_DRIVER is taken as it is.

#include <SDL.h>

#include <optional>
#include <string>

namespace engine::sdl {

struct GameWindow {
    SDL_Window* window = nullptr;      // null when no window could be made
    SDL_Renderer* renderer = nullptr;  // null when no renderer could be made
    bool vsync = false;                // the renderer says presenting waits for the display
    std::string name;                  // SDL's name for the renderer ("opengl", "software", ...)
};

// Whether SDL's accelerated renderer would rasterise on the CPU here. Asked in a child
// process that starts SDL's video, opens a hidden window and reads the OpenGL driver's
// name, so this process never loads the driver; call it before SDL's video is started.
// Empty when the child gives no answer (its video would not start, it hung or died),
// so a caller that remembers answers keeps only real ones.
std::optional<bool> askWhetherAcceleratedRendererDrawsOnCpu();
// The renderer SDL_RENDER_DRIVER names (SDL's hint, set in the environment or by the
// program); empty when none is named.
std::string forcedRendererName();
// What the child's answer depends on, as text: the SDL build, the display and video
// driver asked for, the environment that steers the OpenGL driver's choice, and the
// identity (device, inode, size, change time) of the dynamic linker's cache, of the
// OpenGL libraries and of the driver folders in the library folders. Equal texts on
// one machine mean the child would answer the same; it reads no file's contents and
// loads nothing.
std::string rendererAnswerCircumstances();

// A centred window of w x h with SDL's window flags, drawn by SDL's software renderer
// when software is true (as the answer above advises), else by the
// accelerated one with vsync where there is one; see SDL_GetError() for a failure.
GameWindow openGameWindow(const char* title, int w, int h, Uint32 flags, bool software);

// True for an OpenGL renderer string of a driver that rasterises in software.
bool isSoftwareRasteriser(const std::string& glRenderer);

}  // namespace engine::sdl
