#pragma once
// Whether the window draws with SDL's software renderer, remembered per machine. Asking
// costs a child process that loads the OpenGL driver (about 60 ms and 80 MB here), so
// the answer is kept in a small file under the user's cache folder together with a
// fingerprint of what it depends on (the display, the video driver, the OpenGL
// libraries and drivers, see engine/sdl/window_renderer.h); when any of that changes,
// or the file is damaged, the question is asked again and the file rewritten.

#include <functional>
#include <optional>
#include <string>

// $XDG_CACHE_HOME/hidden-objects/renderer-answer (an absolute XDG_CACHE_HOME only),
// else ~/.cache/hidden-objects/renderer-answer; empty when there is no home folder.
std::string defaultRendererAnswerFile();

// The answer kept in file for these circumstances; empty when the file is missing,
// unreadable, damaged, of another format, or was written for other circumstances.
std::optional<bool> readRendererAnswer(const std::string& file, const std::string& circumstances);
// Keeps the answer: written to a temporary file beside it and renamed over it, so a
// reader sees the old file or the new one, never half of one; its folder is made when
// missing. False when it could not be written (the game goes on; it asks next time).
bool writeRendererAnswer(const std::string& file, const std::string& circumstances, bool drawsOnCpu);

struct RendererQuestion {
    std::string forcedRenderer;  // a renderer named by the user (SDL_RENDER_DRIVER); empty: none
    std::string answerFile;      // empty: nothing remembered, asked every time
    std::function<std::string()> circumstances;
    std::function<std::optional<bool>()> ask;  // empty result: no answer (not kept)
};
// A named renderer wins: "software" draws in software, any other is left to SDL to
// find by name. Else the answer kept for the present circumstances, else the one
// asked now (kept when there is one; no answer draws with the accelerated renderer).
bool drawsInSoftware(const RendererQuestion& question);
// drawsInSoftware() with SDL's hint, the default answer file and the real question;
// call before SDL's video is started.
bool windowDrawsInSoftware();
