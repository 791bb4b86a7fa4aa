// What a player feels across scene switches: the game launched cold (nothing decoded),
// then a session of 14 scene switches with their fades, driven by real taps and drags:
// splash, menu, map, levels 1 to 3 each with its puzzle and back to the map, the back
// key to the menu, the map again and level 4. Every frame is ticked and drawn (and
// presented, with --window) and timed as a whole. Prints the frames over 16.7 ms and
// over 33 ms (the launch's first frame apart), the worst frames with their scene, the
// steady frames of the fades and of the popups, and the pictures decoded.
//
// Usage: bench_switch_session [--size WxH] [--window] [--no-prepare] [--checksum] [--texture-budget MB]
//                             [--slow MS]
// Scenes about to show are prepared ahead as the game's window prepares them, unless
// --no-prepare. --checksum ends with a checksum of every frame's pixels (software
// frame, outside the timed part): the same with and without preparing.
// --slow MS lists every frame over MS ms with what it did: tick and draw times, pictures
// decoded on the frame and on the worker, textures made, minor page faults, trims.
// One size a run, so every run starts cold: run it at 1024x768, 1920x1080, 2048x1536.
// --window needs a display (xvfb-run -s "-screen 0 2100x1600x24").

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "bench/player.h"
#include "engine/memory_return.h"
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/picture_pixels.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"

namespace {

struct FrameTime {
    double ms = 0.0;
    std::string scene;
    long frame = 0;
    bool fade = false;
    bool popup = false;
    // What the frame did, for --slow.
    double tickMs = 0.0;
    int decoded = 0;       // on the frame, by the decoder
    int prepared = 0;      // by the worker (or on the frame, taken before it started)
    int textures = 0;      // picture textures made
    long faults = 0;       // minor page faults of the process
    int trims = 0;         // freed memory given back
};

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// True while one of the game's popups is fully open on the running screen.
bool popupOpen(engine::headless::HeadlessEngine& engine) {
    if (auto* menu = engine.layerAs<MainScreen>()) return menu->isPopupOpen();
    if (auto* play = engine.layerAs<PlayArea>()) return play->popups().isOpen();
    if (auto* puzzle = engine.layerAs<PuzzleView>()) return puzzle->placedCount == puzzle->pieceCount;
    return false;
}

// FNV-1a over the pixels of an ARGB8888 frame, continuing from sum.
std::uint64_t checksumOf(const SDL_Surface* s, std::uint64_t sum) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) sum = (sum ^ row[x]) * 1099511628211ull;
    }
    return sum;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

void printGroup(const char* name, const std::vector<FrameTime>& frames, bool (*in)(const FrameTime&)) {
    std::vector<double> ms;
    int over16 = 0;
    for (const FrameTime& f : frames) {
        if (!in(f)) continue;
        ms.push_back(f.ms);
        if (f.ms > 16.7) ++over16;
    }
    std::printf("%-14s %5zu frames, p50 %6.2f ms, p90 %6.2f ms, max %6.2f ms, over 16.7 ms: %d\n", name, ms.size(),
                quantile(ms, 0.5), quantile(ms, 0.9), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()),
                over16);
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::reuseSdlLargeBlocks();  // as the game does, before SDL starts
    engine::Size size{1024, 768};
    bool inWindow = false;
    bool prepare = true;
    bool withChecksum = false;
    int textureBudgetMb = 0;  // 0: the renderer's own
    double slowMs = -1.0;     // list the frames over it (negative: none)
    std::uint64_t checksum = 1469598103934665603ull;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc && bench::parseSize(argv[i + 1], size)) {
            ++i;
        } else if (a == "--window") {
            inWindow = true;
        } else if (a == "--no-prepare") {
            prepare = false;
        } else if (a == "--checksum") {
            withChecksum = true;
        } else if (a == "--texture-budget" && i + 1 < argc) {
            textureBudgetMb = std::atoi(argv[++i]);
        } else if (a == "--slow" && i + 1 < argc) {
            slowMs = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: bench_switch_session [--size WxH] [--window] [--no-prepare] [--checksum] "
                         "[--texture-budget MB] [--slow MS]\n");
            return 2;
        }
    }

    int status = 0;
    std::vector<FrameTime> frames;
    {
        GameApp app;
        auto engine = bench::launchGame(size, app);
        std::unique_ptr<bench::BenchWindow> window;
        std::unique_ptr<engine::sdl::SoftwareFrame> frame;
        if (inWindow) {
            window = std::make_unique<bench::BenchWindow>();
            if (!window->open(size)) {
                std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
                return 1;
            }
        } else {
            frame = std::make_unique<engine::sdl::SoftwareFrame>(size);
            if (!frame->ok()) {
                std::fprintf(stderr, "%s\n", frame->error().c_str());
                return 1;
            }
        }
        engine::sdl::FrameRenderer& renderer = window ? window->frame() : *frame->frameRenderer();
        if (prepare) renderer.prepareScenesAhead();
        if (textureBudgetMb > 0) renderer.setTextureBudget(static_cast<std::size_t>(textureBudgetMb) << 20);
        bench::Player player(*engine);
        int switches = 0;
        std::string scene;
        // Each visit of a scene, in order: pictures decoded (on the frame or ahead) and
        // the most bytes of picture textures held.
        struct Visit {
            std::string scene;
            int decoded = 0;
            std::size_t textureBytes = 0;
        };
        std::vector<Visit> visits;
        const auto decodes = [] { return engine::sdl::sdlDecoder().decodeCount() + engine::sdl::loadedTexturePixelsCount(); };
        int decodedBefore = 0;
        int onFrameBefore = 0;
        int preparedBefore = 0;
        int texturesBefore = 0;
        long faultsBefore = minorFaults();
        int trimsBefore = 0;
        player.onFrame = [&] {
            const auto start = std::chrono::steady_clock::now();
            if (window) {
                window->present();
            } else {
                frame->draw(engine::director());
            }
            const double seconds = player.lastTickSeconds() + bench::secondsSince(start);
            if (frame && withChecksum) checksum = checksumOf(frame->surface(), checksum);
            const std::string now = engine->runningSceneName();
            if (!scene.empty() && now != scene) ++switches;
            if (now != scene) visits.push_back(Visit{now});
            visits.back().decoded += decodes() - decodedBefore;
            visits.back().textureBytes = std::max(visits.back().textureBytes, renderer.textureBytes());
            decodedBefore = decodes();
            scene = now;
            FrameTime f{seconds * 1e3, now, engine->frameCount(), engine::director().isInFade(), popupOpen(*engine)};
            f.tickMs = player.lastTickSeconds() * 1e3;
            f.decoded = engine::sdl::sdlDecoder().decodeCount() - onFrameBefore;
            f.prepared = engine::sdl::loadedTexturePixelsCount() - preparedBefore;
            f.textures = renderer.stats().texturesCreated - texturesBefore;
            f.faults = minorFaults() - faultsBefore;
            f.trims = engine::freedMemoryReturns() - trimsBefore;
            onFrameBefore = engine::sdl::sdlDecoder().decodeCount();
            preparedBefore = engine::sdl::loadedTexturePixelsCount();
            texturesBefore = renderer.stats().texturesCreated;
            faultsBefore = minorFaults();
            trimsBefore = engine::freedMemoryReturns();
            frames.push_back(f);
            engine->trace().clear();
        };
        const bool played = player.launchToMenu() && player.menuToMap() && player.level(1) && player.level(2) &&
                            player.level(3) && player.mapToMenu() && player.menuToMap() && player.openLevel(4);
        player.wait(1.0);
        if (!played) status = 1;
        std::printf("size %gx%g, %s; %d scene switches, %zu frames, %d pictures decoded (%d of them ahead)\n",
                    size.width, size.height, window ? window->rendererName().c_str() : "software frame", switches,
                    frames.size(), decodes(), engine::sdl::loadedTexturePixelsCount());
        // A scene's pictures decoded while it runs include those of the scene prepared
        // ahead in its last fade.
        std::printf("per visit, pictures decoded / most texture MB held:");
        for (const Visit& v : visits)
            std::printf(" %s %d / %.1f", v.scene.c_str(), v.decoded, static_cast<double>(v.textureBytes) / (1 << 20));
        std::printf("\n");
        engine::director().reset();
    }
    if (frames.empty()) return 1;

    std::printf("first frame (launch): %.2f ms\n", frames.front().ms);
    std::vector<FrameTime> rest(frames.begin() + 1, frames.end());
    int over16 = 0;
    int over33 = 0;
    for (const FrameTime& f : rest) {
        if (f.ms > 16.7) ++over16;
        if (f.ms > 33.3) ++over33;
    }
    std::printf("after it: over 16.7 ms: %d, over 33 ms: %d\n", over16, over33);
    if (slowMs >= 0.0) {
        for (const FrameTime& f : rest) {
            if (f.ms <= slowMs) continue;
            std::printf("slow %6.2f ms (tick %5.2f) %-12s frame %5ld%s%s: decoded %d, prepared %d, textures %d, "
                        "faults %ld, trims %d\n",
                        f.ms, f.tickMs, f.scene.c_str(), f.frame, f.fade ? " fade" : "", f.popup ? " popup" : "",
                        f.decoded, f.prepared, f.textures, f.faults, f.trims);
        }
    }
    printGroup("all", rest, [](const FrameTime&) { return true; });
    printGroup("fades", rest, [](const FrameTime& f) { return f.fade; });
    printGroup("popups open", rest, [](const FrameTime& f) { return f.popup && !f.fade; });
    std::sort(rest.begin(), rest.end(), [](const FrameTime& a, const FrameTime& b) { return a.ms > b.ms; });
    std::printf("worst frames:");
    for (std::size_t i = 0; i < std::min<std::size_t>(8, rest.size()); ++i)
        std::printf(" %.1f ms (%s, frame %ld%s)", rest[i].ms, rest[i].scene.c_str(), rest[i].frame,
                    rest[i].fade ? ", fade" : "");
    std::printf("\n");
    if (withChecksum && !inWindow) std::printf("frames checksum %016llx\n", static_cast<unsigned long long>(checksum));
    return status;
}
