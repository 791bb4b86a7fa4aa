#pragma once
// The command line of the executable (the headless runner's options among them).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class AdsMode { AdsMode_Off, AdsMode_House };

struct DesktopOptions {
    bool headless = false;
    std::string script;    // "-" for standard input; headless only
    std::string dataDir;   // empty: the user's data directory
    std::string assets;    // directory holding res/; empty: next to the executable, then installed
    int windowWidth = 1024;
    int windowHeight = 768;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::optional<AdsMode> ads;  // default: off (see adsModeOf)
    std::string shotsDir = ".";
    std::string record;  // window only: the session is written here as a script
    bool help = false;
    bool version = false;
    // Extras of the desktop host (not part of the runner's contract).
    std::string shareUrl;  // empty: the default page address
    std::string rateUrl;   // empty: the default store-page address
};

struct ParseResult {
    DesktopOptions options;
    bool ok = true;
    std::string error;  // one line, when !ok
};

// args: the command-line arguments after the program name.
ParseResult parseOptions(const std::vector<std::string>& args);
// The random generator's seed for this launch: --seed when given, else 1 headless (a
// run repeats exactly) and a fresh one from `fresh` in a window, so praises and the
// parental gate's code differ from launch to launch.
std::uint64_t launchSeed(const DesktopOptions& options, const std::function<std::uint64_t()>& fresh);
// A seed from the system's entropy.
std::uint64_t freshSeed();
// --ads when given, else off: the desktop has no advert network, and house adverts are
// a choice (--ads house).
AdsMode adsModeOf(const DesktopOptions& options);
// The usage text (the runner's synopsis).
const char* usageText();
