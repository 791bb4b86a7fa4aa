// The executable: reads the command line, finds the content and the data directory,
// and runs the game in a window or headless under a script.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/album.h"
#include "app/globals.h"
#include "app/language.h"
#include "app/settings.h"
#include "app/texts.h"
#include "desktop/data_paths.h"
#include "desktop/desktop_bridge.h"
#include "desktop/house_ads.h"
#include "desktop/options.h"
#include "desktop/window_host.h"
#include "engine/ad_plugin.h"
#include "engine/director.h"
#include "engine/file_store.h"
#include "engine/headless/headless_engine.h"
#include "engine/headless/runner.h"
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "engine/shown_text.h"
#include "game/game_app.h"
#include "host/session_recorder.h"

#ifndef HO_INSTALL_DATA_DIR
#define HO_INSTALL_DATA_DIR "/usr/local/share/games/hidden-objects"
#endif
#ifndef HO_DATA_DIR_FROM_BIN
#define HO_DATA_DIR_FROM_BIN "../share/games/hidden-objects"
#endif

namespace {

constexpr const char* kProgram = "hidden-objects";

int fail(int status, const std::string& message) {
    std::cerr << kProgram << ": " << message << '\n';
    return status;
}

// The game's globals, the stored progress, the volumes, the grown-ups' settings and the
// sticker album, for the script's `state`.
std::vector<engine::headless::TraceField> gameState() {
    using namespace engine::headless;
    std::vector<TraceField> fields{
        intField("WhichLevel", WhichLevel),
        intField("whichMapSelect", whichMapSelect),
        boolField("isMusic", isMusic),
        boolField("isIphone5", isIphone5),
        boolField("isFirstTime", isFirstTime),
        intField("Score", Score),
        intField("CompleteLevel", engine::store().getInteger(kCompleteLevelKey)),
        floatField("musicVolume", engine::audio().backgroundMusicVolume()),
        floatField("effectsVolume", engine::audio().effectsVolume()),
    };
    for (const Setting& setting : kAllSettings) fields.push_back(intField(setting.key, readSetting(setting)));
    // The album as stored (a damaged value is shown as it is, not as it reads).
    for (int level = 1; level <= kAlbumLevels; ++level)
        fields.push_back(intField(albumKey(level), engine::store().getInteger(albumKey(level))));
    return fields;
}

// Headless, the house adverts put the app in the background and back through the
// engine, so those lifecycle calls land in the trace like the script's own.
class TracedLifecycle : public engine::Application {
public:
    void attach(engine::Application* app, engine::headless::HeadlessEngine* engine) {
        app_ = app;
        engine_ = engine;
    }
    bool onLaunchFinished() override { return true; }
    void onEnteredBackground() override {
        if (engine_) {
            engine_->background();
        } else if (app_) {
            app_->onEnteredBackground();
        }
    }
    void onWillEnterForeground() override {
        if (engine_) {
            engine_->foreground();
        } else if (app_) {
            app_->onWillEnterForeground();
        }
    }

private:
    engine::Application* app_ = nullptr;
    engine::headless::HeadlessEngine* engine_ = nullptr;
};

int runHeadless(const DesktopOptions& options, const std::string& assetsRoot, const std::string& dataDir,
                engine::Application& app, TracedLifecycle& lifecycle, engine::AdPlugin* ads,
                DesktopBridge& bridge) {
    std::ifstream scriptFile;
    std::istringstream noScript;
    std::istream* script = &noScript;  // no --script: launch and stop
    if (options.script == "-") {
        script = &std::cin;
    } else if (!options.script.empty()) {
        // A script is a file: a folder, a pipe or a device (an endless /dev/zero) is refused.
        std::error_code ec;
        const auto status = std::filesystem::status(options.script, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            return fail(2, "cannot read the script " + engine::shownText(options.script, 400) +
                               ": not a regular file (use - for standard input)");
        scriptFile.open(options.script);
        if (!scriptFile)
            return fail(2, "cannot read the script " + engine::shownText(options.script, 400) + ": " +
                               std::strerror(errno));
        script = &scriptFile;
    }

    engine::headless::HeadlessOptions h;
    h.windowPixels = {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
    h.assetsRoot = assetsRoot;
    h.dataDir = dataDir;
    h.seed = options.seed;
    h.ads = ads;
    h.bridge = &bridge;
    // Real text sizes and real shots: the same decoder and software renderer as a window.
    engine::sdl::initDecoders();
    h.decoder = &engine::sdl::decoder();
    h.renderShot = engine::sdl::keptFrameShots();
    engine::headless::HeadlessEngine engine(h);
    if (engine.storeState() == engine::StoreState::StoreState_OpenElsewhere)
        return fail(2, "the data directory " + engine::shownText(dataDir, 400) +
                           " is open in another copy of the game; a headless run needs it to itself "
                           "(without --data-dir the store is kept in memory)");
    lifecycle.attach(&app, &engine);
    // Read once the engine's log goes into the trace, so host.conf's errors are there.
    bridge.setSettings(loadBridgeSettings(dataDir, BridgeSettings{options.shareUrl, options.rateUrl}));

    engine::headless::RunnerOptions r;
    r.shotsDir = options.shotsDir;
    r.state = gameState;
    r.launch = [&] { engine.launch(app); };
    engine::headless::ScriptRunner runner(engine, r, std::cout, std::cerr);
    const int status = runner.run(*script);
    lifecycle.attach(&app, nullptr);
    return status;
}

// The user's language as the environment names it (LC_ALL, then LC_MESSAGES, then LANG).
// Headless runs do not look: there the system's language is English, so a run's trace
// never depends on who runs it.
std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// The window host expects the store, the asset root and the seed to be in place.
int runWindowed(const DesktopOptions& options, const std::string& assetsRoot, const std::string& dataDir,
                engine::Application& app, engine::AdPlugin* houseAds, engine::HostBridge& bridge) {
    engine::FileStore store(dataDir);
    engine::installStore(&store);
    engine::files().setRoot(assetsRoot);
    const std::uint64_t seed = launchSeed(options, freshSeed);
    engine::random().seed(seed);
    engine::log().info("random seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
                       " repeats this launch)");
    setSystemLanguage(languageOfLocale(environmentLocale()));

    DesktopOptions resolved = options;
    resolved.assets = assetsRoot;
    resolved.dataDir = dataDir;
    engine::NoAdPlugin noAds;

    SessionRecorder recorder;
    RecordingStart recordingStart;
    if (!options.record.empty()) {
        std::string error;
        bool replaced = false;
        if (!recorder.open(options.record, error, &replaced)) {
            engine::installStore(nullptr);
            return fail(1, error);
        }
        if (replaced)
            std::cerr << kProgram << ": the recording replaces the file " << engine::shownText(options.record, 400)
                      << " that was there\n";
        recordingStart.seed = seed;
        recordingStart.houseAds = houseAds != nullptr;
        recordingStart.storeValues = store.values();
    }
    // A second window on the same data folder plays on and says, calmly, why nothing it
    // does is kept.
    const std::string launchNotice = store.openElsewhere() ? text(Text::Text_OpenElsewhere) : std::string();
    const int status = runInWindow(resolved, app, houseAds ? houseAds : &noAds, &bridge,
                                   recorder.isOpen() ? &recorder : nullptr, recordingStart, launchNotice);
    // The scenes go while the store they may use is still there.
    engine::director().reset();
    engine::installStore(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything of SDL runs: its temporary pictures reuse blocks instead of
    // mapping fresh ones every frame.
    engine::sdl::reuseSdlLargeBlocks();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParseResult parsed = parseOptions(args);
    if (!parsed.ok) {
        std::cerr << kProgram << ": " << parsed.error << '\n' << usageText();
        return 2;
    }
    const DesktopOptions& options = parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.version) {
        std::cout << kProgram << ' ' << HO_VERSION << '\n';
        return 0;
    }

    const std::string exeDir = executableDir();
    const AssetsLookup assets = findAssetsRoot(
        options.assets, exeDir, installedDataDir(exeDir, HO_DATA_DIR_FROM_BIN, HO_INSTALL_DATA_DIR));
    if (!assets.ok) return fail(1, assets.error);

    // Made before the game's application object, which stays the instance the engine
    // knows (the one constructed last).
    TracedLifecycle lifecycle;
    GameApp app;
    lifecycle.attach(&app, nullptr);

    DesktopBridge bridge(BridgeSettings{options.shareUrl, options.rateUrl}, options.headless);
    const AdsMode adsMode = adsModeOf(options);
    std::unique_ptr<HouseAdPlugin> houseAds;
    if (adsMode == AdsMode::AdsMode_House)
        houseAds = std::make_unique<HouseAdPlugin>(options.headless ? static_cast<engine::Application*>(&lifecycle)
                                                                    : &app);

    // Headless, the player's own progress is never touched unless --data-dir names it.
    if (options.headless)
        return runHeadless(options, assets.root, options.dataDir, app, lifecycle, houseAds.get(), bridge);

    const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (dataDir.empty()) return fail(1, "cannot find a data directory (no HOME); name one with --data-dir DIR");
    // The store makes the data directory; one it cannot make is one error line, and the
    // game plays on without saving.

    bridge.setSettings(loadBridgeSettings(dataDir, BridgeSettings{options.shareUrl, options.rateUrl}));
    return runWindowed(options, assets.root, dataDir, app, houseAds.get(), bridge);
}
