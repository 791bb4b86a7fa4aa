// Memory over a play-through of all thirty levels of the real game. From the level map,
// each level is opened, its objects tapped in the order the panel asks for them, its
// puzzle's pieces dragged home, and the completion popup's menu button leads back to
// the map, which opens the next level. Headless (the default) every screen on the way
// is shot as PNG; with --window the same runs in a real SDL window (the renderer the
// game's window would choose, and the mixer's audio) with every frame drawn and
// presented. Prints the resident set size after each level and the run's peak, in MB.
//
// Usage: bench_playthrough_memory [--window] [--levels N] [--shots DIR]
// (run with --window under xvfb-run; SDL_AUDIODRIVER=dummy decodes sounds without a
// sound card). Exit status 1 when the play-through loses its way.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/busy_screens.h"
#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/software_render.h"
#include "engine/sdl/window_renderer.h"

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMegabytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string name;
    while (in >> name) {
        if (name == std::string(key) + ":") {
            double kb = 0.0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, name);
    }
    return 0.0;
}

// A real window the frames are presented in.
class Window {
public:
    bool open(engine::Size pixels) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        const bool software = engine::sdl::acceleratedRendererDrawsOnCpu();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const engine::sdl::GameWindow made = engine::sdl::openGameWindow(
            "playthrough", static_cast<int>(pixels.width), static_cast<int>(pixels.height), 0, software);
        window_ = made.window;
        renderer_ = made.renderer;
        if (!renderer_) return false;
        std::printf("window: %s renderer%s\n", made.name.c_str(), made.vsync ? ", vsync" : "");
        frame_ = std::make_unique<engine::sdl::FrameRenderer>(renderer_);
        return true;
    }
    ~Window() {
        frame_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void present() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        frame_->drawFrame(engine::director());
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::sdl::FrameRenderer> frame_;
};

class PlayThrough {
public:
    PlayThrough(engine::headless::HeadlessEngine& engine, Window* window, std::string shots)
        : engine_(engine), window_(window), shots_(std::move(shots)) {}

    // Plays level n from the level map back to the level map; false (after saying why)
    // when a screen is not the one expected.
    bool level(int n) {
        auto* map = engine_.layerAs<LevelScreen>();
        if (!map) return lost(n, "not on the level map");
        tap({512.0f, 384.0f});  // the page's picture opens its level view
        wait(0.3);
        shot("map", n);
        if (!map->levelButton[static_cast<std::size_t>(n)]) return lost(n, "no level button");
        tap(centre(*map->levelButton[static_cast<std::size_t>(n)]));
        wait(2.0);

        auto* play = engine_.layerAs<PlayArea>();
        if (!play) return lost(n, "the level did not open");
        shot("play", n);
        for (int i = 1; i <= play->objectCount(); ++i) {
            tap(centre(*play->finder().object(i)));
            wait(1.6);
        }
        wait(3.0);
        shot("complete", n);
        tap(centre(*play->popups().playButton()));
        wait(2.0);

        auto* puzzle = engine_.layerAs<PuzzleView>();
        if (!puzzle) return lost(n, "the puzzle did not open");
        shot("puzzle", n);
        for (int i = 1; i <= puzzle->pieceCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            drag(centre(*puzzle->itemSprite[k]), puzzle->partPosition[k], 0.5);
            wait(0.3);
        }
        wait(1.5);
        if (puzzle->placedCount != puzzle->pieceCount) return lost(n, "the puzzle was not finished");
        shot("puzzle_done", n);
        tap(centre(*puzzle->menuButton));
        wait(0.5);
        engine_.trace().clear();  // the trace of a run this long is not what is measured
        return true;
    }

private:
    bool lost(int n, const char* what) {
        std::fprintf(stderr, "level %d: %s (scene %s)\n", n, what, engine_.runningSceneName().c_str());
        return false;
    }

    // The centre of a node's box, in canvas points.
    static engine::Vec2 centre(const engine::Node& node) {
        const engine::Rect box = node.boundingBox();
        const engine::Vec2 local{box.x + box.width / 2.0f, box.y + box.height / 2.0f};
        return node.parent() ? node.parent()->convertToWorldSpace(local) : local;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.frames(1);
            if (window_) window_->present();
        }
    }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    void tap(engine::Vec2 p) {
        engine_.down(p);
        frames(1);
        engine_.up(p);
        frames(1);
    }
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
        const int steps = static_cast<int>(seconds * 60.0 + 0.5);
        engine_.down(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine_.move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            frames(1);
        }
        engine_.up(to);
        frames(1);
    }
    void shot(const char* screen, int n) {
        if (window_ || shots_.empty()) return;
        engine_.shot(shots_ + "/" + screen + std::to_string(n) + ".png");
    }

    engine::headless::HeadlessEngine& engine_;
    Window* window_;
    std::string shots_;
};

}  // namespace

int main(int argc, char** argv) {
    bool inWindow = false;
    int levels = 30;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--window") {
            inWindow = true;
        } else if (a == "--levels" && i + 1 < argc) {
            levels = std::atoi(argv[++i]);
        } else if (a == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_playthrough_memory [--window] [--levels N] [--shots DIR]\n");
            return 2;
        }
    }
    if (levels < 1 || levels > 30) levels = 30;
    std::filesystem::path scratch;
    if (!inWindow && shots.empty()) {
        scratch = std::filesystem::temp_directory_path() / ("ho-playthrough-" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch);
        shots = scratch.string();
    }

    int status = 0;
    {
        auto engine = bench::makeEngine({1024, 768});
        std::unique_ptr<Window> window;
        std::unique_ptr<engine::sdl::MixerAudioEngine> audio;
        if (inWindow) {
            window = std::make_unique<Window>();
            if (!window->open({1024, 768})) {
                std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
                return 1;
            }
            audio = std::make_unique<engine::sdl::MixerAudioEngine>();
            audio->open();
            engine::installAudio(audio.get());
        }
        std::printf("start: %.1f MB (%.1f MB anonymous, %.1f MB of mapped files)\n", statusMegabytes("VmRSS"),
                    statusMegabytes("RssAnon"), statusMegabytes("RssFile"));
        engine::director().replaceScene(LevelScreen::createScene());
        engine->frames(1);
        PlayThrough run(*engine, window.get(), shots);
        for (int n = 1; n <= levels; ++n) {
            if (!run.level(n)) {
                status = 1;
                break;
            }
            std::printf("after level %d: %.1f MB (%.1f MB anonymous, %.1f MB of mapped files)\n", n,
                        statusMegabytes("VmRSS"), statusMegabytes("RssAnon"), statusMegabytes("RssFile"));
            std::fflush(stdout);
        }
        std::printf("peak: %.1f MB\n", statusMegabytes("VmHWM"));
        engine::director().reset();
        if (audio) engine::installAudio(nullptr);
    }
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}
