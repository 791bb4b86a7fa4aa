// The game in a web browser: the store's folder is loaded from IndexedDB, then the
// game launches into the page's canvas and runs one step per animation frame through
// the same window loop as the desktop. The page (web/page/) loads the files, shows the
// start screen and calls ho_begin when it is tapped.

#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/parental_gate.h"
#include "engine/ad_plugin.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "game/game_app.h"
#include "host/window_loop.h"
#include "menu/main_screen.h"
#include "web/synced_store.h"
#include "web/web_bridge.h"

// How much of a level's package has arrived, as the page tracks it (Module.hoArrived).
class PageContentArrival : public engine::ContentArrival {
public:
    float arrived(int level) const override {
        return static_cast<float>(EM_ASM_DOUBLE({ return Module.hoArrived ? Module.hoArrived($0) : 1; }, level));
    }
};

// From sdl_audio_helpers.js: keeps the JavaScript helpers SDL's audio needs.
extern "C" void ho_keep_sdl_audio_helpers();

namespace {

constexpr const char* kSaveFolder = "/saved";
constexpr double kMaxLagSeconds = 0.25;
constexpr int kMaxStepsPerFrame = 4;

struct WebGame {
    GameApp app;
    engine::NoAdPlugin noAds;
    PageContentArrival content;
    std::unique_ptr<SyncedStore> store;
    std::unique_ptr<WebBridge> bridge;
    std::unique_ptr<engine::sdl::MixerAudioEngine> audio;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<WindowLoop> loop;
    bool begun = false;   // the start screen was tapped
    bool manual = false;  // steps only when the page asks (ho_advance)
    bool ended = false;
    bool paused = false;  // the page is hidden or held upright: no steps, no clock
    long steps = 0;       // game frames run since launch
    double last = 0.0;    // ms, at the last animation frame
    double owed = 0.0;    // seconds of game time not yet stepped
};

WebGame* game = nullptr;

void sendLogToConsole() {
    engine::log().setSink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::LogLevel_Error) {
            EM_ASM({ console.error("error: " + UTF8ToString($0)); }, line.c_str());
        } else {
            EM_ASM({ console.log(UTF8ToString($0)); }, line.c_str());
        }
    });
}

void gameEnded() {
    if (game->ended) return;
    game->ended = true;
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
}

// Steps of 1/60 s for the time that passed, so the game keeps its speed on screens
// faster or slower than 60 Hz; a stall (a hidden tab) is not caught up.
void animationFrame() {
    if (!game->begun || game->manual || game->ended) return;
    const double now = emscripten_get_now();
    if (game->paused) {
        game->last = now;
        return;
    }
    const float interval = game->loop->interval();
    game->owed += (now - game->last) / 1000.0;
    game->last = now;
    if (game->owed > kMaxLagSeconds) game->owed = interval;
    int steps = static_cast<int>(std::floor(game->owed / interval + 0.5));
    if (steps > kMaxStepsPerFrame) steps = kMaxStepsPerFrame;
    for (int i = 0; i < steps; ++i) {
        ++game->steps;
        if (!game->loop->step()) return gameEnded();
    }
    game->owed -= steps * interval;
}

// The canvas has the page's chosen 4:3 surface (1024 x 768, or twice that on a dense
// screen) as its pixels whatever the window; the page's style letterboxes it.
bool openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    const int width = EM_ASM_INT({ return (Module.hoSurface && Module.hoSurface.width) || 1024; });
    const int height = EM_ASM_INT({ return (Module.hoSurface && Module.hoSurface.height) || 768; });
    game->window = SDL_CreateWindow("Peek & Find!", 0, 0, width, height, 0);
    if (!game->window) return false;
    game->renderer = SDL_CreateRenderer(game->window, -1, SDL_RENDERER_ACCELERATED);
    if (!game->renderer) game->renderer = SDL_CreateRenderer(game->window, -1, SDL_RENDERER_SOFTWARE);
    return game->renderer != nullptr;
}

}  // namespace

// The page's start screen was tapped: sound may play now, and the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_begin(int manual) {
    if (!game || !game->loop || game->begun) return;
    game->begun = true;
    game->manual = manual != 0;
    game->last = emscripten_get_now();
    game->owed = 0.0;
}

// The page went out of sight or is held upright (1), or is back (0): the game takes
// no steps meanwhile, so its clock waits; the page suspends the sound itself.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_pause(int paused) {
    if (game) game->paused = paused != 0;
}

// Runs frames of 1/60 s at once (the page's step-by-step mode, for tests).
extern "C" EMSCRIPTEN_KEEPALIVE void ho_advance(int frames) {
    if (!game || !game->loop || game->ended) return;
    for (int i = 0; i < frames; ++i) {
        ++game->steps;
        if (!game->loop->step()) return gameEnded();
    }
}

// The browser's or the tablet's back button (the page keeps one history entry of its own
// to catch it): the game's back key, as Escape is.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_back() {
    if (game && game->loop && game->begun && !game->ended) engine::director().keyReleased(engine::KeyCode::KeyCode_Back);
}

// Draws the current frame again (a test reads the canvas right after, in the same task,
// before the browser may clear it).
extern "C" EMSCRIPTEN_KEEPALIVE void ho_redraw() {
    if (game && game->loop) game->loop->draw();
}

namespace {

// Sprites under node whose picture was not there (drawn as placeholders).
int placeholdersUnder(const engine::Node& node) {
    int n = 0;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && sprite->isPlaceholder()) ++n;
    for (const auto& child : node.children()) n += placeholdersUnder(*child);
    return n;
}

// While the grown-ups' gate is up over the menu, its keys in the order of its code, as
// design points: the tests pass it as a grown-up who reads the code does.
std::string gateTaps(const engine::Scene* running) {
    if (!running || running->children().empty()) return "[]";
    const auto* menu = dynamic_cast<const MainScreen*>(running->children().front().get());
    if (!menu || !menu->grownUpsGate) return "[]";
    std::string taps;
    for (const int digit : menu->grownUpsGate->code()) {
        const engine::Vec2 at = menu->grownUpsGate->keyCentre(digit);
        taps += (taps.empty() ? "[" : ",") + std::string("[") + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
    }
    return taps + "]";
}

}  // namespace

// The running scene's name, its placeholders, the language shown and the progress, for
// the page and its tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ho_state() {
    static std::string text;
    std::string scene;
    if (const engine::Scene* s = engine::director().runningScene(); s && !s->children().empty())
        scene = s->children().front()->name();
    const engine::Scene* running = engine::director().runningScene();
    text = "{\"scene\":\"" + scene + "\",\"placeholders\":" + std::to_string(running ? placeholdersUnder(*running) : 0) +
           ",\"language\":\"" + languageCode(shownLanguage()) + "\",\"gate\":" + gateTaps(running) +
           ",\"CompleteLevel\":" +
           std::to_string(engine::store().getInteger("CompleteLevel")) +
           ",\"saved\":" + std::to_string(game && game->store ? game->store->syncsDone() : 0) +
           ",\"steps\":" + std::to_string(game ? game->steps : 0) +
           ",\"ended\":" + (game && game->ended ? "true" : "false") + "}";
    return text.c_str();
}

namespace {

// The browser's languages in the user's order (navigator.languages, or its one
// navigator.language); the first of the game's six is the system's language.
LanguageValue browserLanguage() {
    std::vector<std::string> tags;
    char tag[64];
    for (int i = 0; i < 32; ++i) {
        const int more = EM_ASM_INT({
            const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                           : [navigator.language || ""];
            if ($0 >= list.length) return 0;
            stringToUTF8(String(list[$0]), $1, $2);
            return 1;
        }, i, tag, static_cast<int>(sizeof tag));
        if (!more) break;
        tags.emplace_back(tag);
    }
    return firstLanguageOf(tags);
}

}  // namespace

namespace {

// Tells the page the stored language setting ("device" or a code), which it keeps to
// fetch that language's words with the next visit's start, and the language shown.
// False while the shown language's words are still on their way (the page then calls
// ho_words_arrived).
bool tellPageTheLanguage() {
    const int setting = readSetting(kLanguageSetting);
    const char* stored = setting == Language_System ? "device" : languageCode(static_cast<LanguageValue>(setting));
    return EM_ASM_INT({ return Module.hoLanguageStored ? Module.hoLanguageStored(UTF8ToString($0), UTF8ToString($1)) : 1; },
                      stored, languageCode(shownLanguage())) != 0;
}

void launch();

}  // namespace

// IndexedDB has been read (or could not be): the game launches and draws its first
// frame, once the words of its language are here.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_storage_ready(int ok) {
    if (!game || game->store) return;
    if (!ok) EM_ASM({ if (Module.onStorageUnavailable) Module.onStorageUnavailable(); });
    game->store = std::make_unique<SyncedStore>(kSaveFolder);
    engine::installStore(game->store.get());
    engine::files().setRoot("/");
    setSystemLanguage(browserLanguage());
    if (tellPageTheLanguage()) launch();
}

// The words the page was fetching are in (or could not come): a game waiting for them
// launches; a running one forgets pictures looked up meanwhile.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_words_arrived() {
    if (!game || !game->store) return;
    if (!game->loop) return launch();
    engine::assets().clearCache();
}

namespace {

void launch() {
    const int seed = EM_ASM_INT({ return Module.hoSeed | 0; });
    engine::random().seed(seed > 0 ? static_cast<unsigned>(seed) : static_cast<unsigned>(emscripten_random() * 2147483646.0) + 1u);

    if (!openWindow()) {
        EM_ASM({ if (Module.onNoCanvas) Module.onNoCanvas(UTF8ToString($0)); }, SDL_GetError());
        return;
    }
    engine::sdl::initDecoders();
    engine::assets().setDecoder(&engine::sdl::decoder());
    game->app.initSurfaceAttributes();

    game->audio = std::make_unique<engine::sdl::MixerAudioEngine>();
    game->audio->open();
    engine::installAudio(game->audio.get());
    engine::installAds(&game->noAds);
    engine::installContent(&game->content);
    game->bridge = std::make_unique<WebBridge>(kDefaultShareUrl, kDefaultRateUrl);
    engine::installBridge(game->bridge.get());

    game->loop = std::make_unique<WindowLoop>(game->window, game->renderer, game->app, nullptr);
    game->loop->updatePixelSize();
    game->app.onLaunchFinished();
    // A step of no time puts the first scene on, so the first frame shows it (behind the
    // start screen) without moving the game's clock.
    engine::director().tick(0.0f);
    game->loop->draw();
    emscripten_set_main_loop(animationFrame, 0, 0);
    // A language chosen from now on is mirrored at once; the page veils the game while
    // its words come.
    game->store->watch([](const std::string& key) {
        if (key == kLanguageSetting.key) tellPageTheLanguage();
    });
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
}

}  // namespace

int main() {
    ho_keep_sdl_audio_helpers();
    sendLogToConsole();
    game = new WebGame();  // lives as long as the page
    loadSavedFolder(kSaveFolder);
    return 0;
}
