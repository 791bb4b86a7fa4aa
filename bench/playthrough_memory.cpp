// Memory over a play-through of all thirty levels of the real game, launched as the
// executable launches it: the splash, the menu's play button, then for each level the
// map's page and level button, its objects tapped in the order the panel asks for them,
// its puzzle's pieces dragged home, and the completion popup's menu button back to the
// map, which opens the next level. Headless (the default) every screen on the way is
// shot as PNG; with --window the same runs in a real SDL window (the renderer the
// game's window would choose, and the mixer's audio) with every frame drawn and
// presented. Prints the resident set size after each level and the run's peak, in MB.
// --write-script FILE writes the same play-through as a script for the executable.
//
// Usage: bench_playthrough_memory [--window] [--size WxH] [--levels N] [--shots DIR] [--texture-budget MB]
//                                 [--no-prepare] [--peaks]
// In a window, pictures are prepared ahead on the workers as the game's window
// prepares them, unless --no-prepare. --peaks prints where the game was each time the
// peak rose by a megabyte or more.
// (run with --window under xvfb-run; SDL_AUDIODRIVER=dummy decodes sounds without a
// sound card). Exit status 1 when the play-through loses its way. In a window the
// peak of the renderer question's child process is printed too (its own process, so
// not in this one's figures).

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/layout_tables.h"
#include "bench/bench_window.h"
#include "bench/busy_screens.h"
#include "bench/player.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/software_render.h"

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

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::reuseSdlLargeBlocks();  // as the game does, before SDL starts
    bool inWindow = false;
    int levels = layout::kLevelCount;
    engine::Size size{1024, 768};
    std::string shots;
    std::string scriptOut;
    int textureBudgetMb = 0;  // 0: the renderer's own
    bool withPeaks = false;
    bool prepare = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--window") {
            inWindow = true;
        } else if (a == "--levels" && i + 1 < argc) {
            levels = std::atoi(argv[++i]);
        } else if (a == "--size" && i + 1 < argc && bench::parseSize(argv[i + 1], size)) {
            ++i;
        } else if (a == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (a == "--texture-budget" && i + 1 < argc) {
            textureBudgetMb = std::atoi(argv[++i]);
        } else if (a == "--no-prepare") {
            prepare = false;
        } else if (a == "--peaks") {
            withPeaks = true;
        } else if (a == "--write-script" && i + 1 < argc) {
            scriptOut = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_playthrough_memory [--window] [--size WxH] [--levels N] [--shots DIR] "
                         "[--texture-budget MB] [--write-script FILE] [--no-prepare] [--peaks]\n");
            return 2;
        }
    }
    if (levels < 1 || levels > layout::kLevelCount) levels = layout::kLevelCount;
    std::filesystem::path scratch;
    if (!inWindow && shots.empty()) {
        scratch = std::filesystem::temp_directory_path() / ("ho-playthrough-" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch);
        shots = scratch.string();
    }

    int status = 0;
    {
        GameApp app;
        auto engine = bench::launchGame(size, app);
        std::unique_ptr<bench::BenchWindow> window;
        std::unique_ptr<engine::sdl::MixerAudioEngine> audio;
        if (inWindow) {
            window = std::make_unique<bench::BenchWindow>();
            if (!window->open(size)) {
                std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
                return 1;
            }
            if (prepare) window->frame().prepareScenesAhead();
            if (textureBudgetMb > 0) window->frame().setTextureBudget(static_cast<std::size_t>(textureBudgetMb) << 20);
            audio = std::make_unique<engine::sdl::MixerAudioEngine>();
            audio->open();
            engine::installAudio(audio.get());
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            std::printf("window: %s; the renderer question's child peaked at %.1f MB\n",
                        window->rendererName().c_str(), static_cast<double>(children.ru_maxrss) / 1024.0);
        }
        std::printf("size %gx%g, start: %.1f MB (%.1f MB anonymous, %.1f MB of mapped files)\n", size.width,
                    size.height, statusMegabytes("VmRSS"), statusMegabytes("RssAnon"), statusMegabytes("RssFile"));
        bench::Player player(*engine);
        // --peaks: each time the peak rose by a megabyte or more, where the game was.
        double peakSeen = 0.0;
        const auto notePeak = [&](const char* at) {
            if (!withPeaks) return;
            const double peak = statusMegabytes("VmHWM");
            if (peak < peakSeen + 1.0) return;
            peakSeen = peak;
            std::printf("peak %.1f MB at %s, %s frame %ld%s, picture textures %.1f MB\n", peak, at,
                        engine->runningSceneName().c_str(), engine->frameCount(),
                        engine::director().isInFade() ? " (fade)" : "",
                        window ? static_cast<double>(window->frame().textureBytes()) / (1 << 20) : 0.0);
        };
        player.onFrame = [&] {
            if (window) window->present();
            notePeak("a frame");
        };
        if (!window && !shots.empty()) {
            player.onShot = [&](const char* screen, int n) {
                engine->shot(shots + "/" + screen + std::to_string(n) + ".png");
                notePeak(screen);
            };
        }
        if (!scriptOut.empty()) player.recordScript();
        if (!player.launchToMenu() || !player.menuToMap()) status = 1;
        for (int n = 1; n <= levels && status == 0; ++n) {
            if (!player.level(n)) {
                status = 1;
                break;
            }
            engine->trace().clear();  // the trace of a run this long is not what is measured
            std::printf("after level %d: %.1f MB (%.1f MB anonymous, %.1f MB of mapped files)\n", n,
                        statusMegabytes("VmRSS"), statusMegabytes("RssAnon"), statusMegabytes("RssFile"));
            std::fflush(stdout);
        }
        std::printf("peak: %.1f MB\n", statusMegabytes("VmHWM"));
        if (!scriptOut.empty()) {
            // The same play-through for the executable: --headless --script FILE --shots DIR.
            std::ofstream out(scriptOut);
            out << "# The play-through of bench_playthrough_memory, from the launch\n" << player.script();
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", scriptOut.c_str());
                status = 1;
            }
        }
        engine::director().reset();
        if (audio) engine::installAudio(nullptr);
    }
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}
