/*
 * Turns the argument list into DesktopOptions and settles the choices the user left open.
 * parseOptions walks the arguments once from left to right, looks each one up in kOptions, takes
 * its value if it needs one and stores it, stopping at the first error. Rules that involve two
 * options wait until the walk is over. launchSeed and adsModeOf then give the effective seed and
 * advert mode, so the parsed fields can keep what was actually asked for.
 */
#include "desktop/options.h"

#include <charconv>
#include <random>
#include <string_view>

#include "engine/shown_text.h"
#include "host/web_address.h"

namespace {

// Inclusive limit for each side, also quoted in the error message for --window.
constexpr int kMaxWindowSide = 16384;

struct KnownOption {
    std::string_view name;
    bool takesValue;
};

// A new option needs a row here, a branch in parseOptions and a line in usageText. A row with a
// value but no branch would be accepted and its value dropped; a row without a value would be
// taken for --help, unless it is --headless or --version.
constexpr KnownOption kOptions[] = {
    {"--headless", false}, {"--script", true}, {"--data-dir", true}, {"--assets", true},
    {"--window", true},    {"--seed", true},   {"--ads", true},      {"--shots", true},
    {"--share-url", true}, {"--rate-url", true}, {"--record", true}, {"--help", false},
    {"-h", false},         {"--version", false},
};

// The whole string must be the number. from_chars stops at the first character that does not fit,
// so "12x" parses 12 but leaves end short of the end and is refused. Leading blanks, a plus sign
// and overflow are refused too. out may already have been written when the result is false, as in
// "12x".
template <class T>
bool parseWhole(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Splits at the first x of either case: "1024x768" gives 1024 and 768, while "10x20x30" fails
// because "20x30" is not a whole number. w and h can change even on false, so use them only after
// true.
bool parseWindow(std::string_view s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseWhole(s.substr(0, x), w) && parseWhole(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kMaxWindowSide && h <= kMaxWindowSide;
}

// Takes the result by value, so the options read so far travel with the error; main looks only at
// the error when ok is false.
ParseResult failure(ParseResult r, std::string error) {
    r.ok = false;
    r.error = std::move(error);
    return r;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    DesktopOptions& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A view into args, which does not change during the walk, so name still denotes the
        // option after i moves on to its value.
        std::string_view name = arg;
        std::string value;
        bool inlineValue = false;
        // Only arguments with two dashes are split, and at the first '=': "--window=800x600" gives
        // "--window" and "800x600". "-h=1" stays whole and is therefore unknown.
        if (arg.substr(0, 2) == "--") {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = std::string(arg.substr(eq + 1));
                inlineValue = true;
            }
        }
        const KnownOption* known = nullptr;
        for (const KnownOption& s : kOptions)
            if (s.name == name) known = &s;
        if (!known) {
            // A lone "-" also lands here when it stands by itself; after --script it has already
            // been consumed as the value.
            if (arg.substr(0, 1) == "-") return failure(r, "unknown option '" + engine::shownText(arg) + "'");
            return failure(r, "unexpected argument '" + engine::shownText(arg) + "'");
        }
        const std::string opt(name);
        if (!known->takesValue) {
            if (inlineValue) return failure(r, opt + " takes no value");
            if (name == "--headless") {
                o.headless = true;
                continue;
            }
            // --help and --version: print and stop, whatever follows.
            (name == "--version" ? o.version : o.help) = true;
            // Returning from inside the loop skips the checks at the end, so "--script a --help"
            // prints the usage even without --headless. An error in an earlier argument still
            // comes first.
            return r;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return failure(r, opt + " needs a value");
            // The next argument is taken whatever it looks like. That is how "--script -" works,
            // and it makes "--seed --headless" complain about the value "--headless".
            value = args[++i];
        }
        // Catches both "--seed=" and a separate empty argument.
        if (value.empty()) return failure(r, opt + " needs a non-empty value");
        const std::string bad = "bad value '" + engine::shownText(value) + "' for " + opt;

        if (name == "--script") {
            o.script = value;
        } else if (name == "--data-dir") {
            o.dataDir = value;
        } else if (name == "--assets") {
            o.assets = value;
        } else if (name == "--shots") {
            o.shotsDir = value;
        } else if (name == "--record") {
            o.record = value;
        } else if (name == "--window") {
            if (!parseWindow(value, o.windowWidth, o.windowHeight))
                return failure(r, bad + " (expected WxH, two whole numbers from 1 to " +
                                      std::to_string(kMaxWindowSide) + ", such as 1024x768)");
        } else if (name == "--seed") {
            if (!parseWhole(value, o.seed)) return failure(r, bad + " (expected a whole number >= 0)");
            // Lets launchSeed tell a seed that was typed from the default, even when the numbers
            // are equal.
            o.seedGiven = true;
        } else if (name == "--ads") {
            if (value == "off") {
                o.ads = AdsMode::AdsMode_Off;
            } else if (value == "house") {
                o.ads = AdsMode::AdsMode_House;
            } else {
                return failure(r, bad + " (expected off or house)");
            }
        } else if (name == "--share-url" || name == "--rate-url") {
            if (!isWebAddress(value)) return failure(r, bad + " (expected an http:// or https:// address)");
            (name == "--share-url" ? o.shareUrl : o.rateUrl) = value;
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (!o.script.empty() && !o.headless) return failure(r, "--script needs --headless");
    if (!o.record.empty() && o.headless)
        return failure(r, "--record records a window session; it cannot be used with --headless");
    return r;
}

// Calls fresh only for a window launch without --seed. Headless runs keep options.seed so that
// they repeat, and an empty fresh falls back to it as well.
std::uint64_t launchSeed(const DesktopOptions& options, const std::function<std::uint64_t()>& fresh) {
    if (options.seedGiven || options.headless || !fresh) return options.seed;
    return fresh();
}

std::uint64_t freshSeed() {
    std::random_device device;
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. The
    // first draw fills the high half and the second the low half.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// ads stays unset until --ads is given, and unset means off.
AdsMode adsModeOf(const DesktopOptions& options) { return options.ads.value_or(AdsMode::AdsMode_Off); }

// One string literal, so the pointer stays valid for the whole run and the caller frees nothing.
// main prints it to standard output for --help and to standard error after a parse failure.
const char* usageText() {
    return "usage: hidden-objects [--headless] [--script FILE] [--data-dir DIR] [--assets DIR]\n"
           "                      [--window WxH] [--seed N] [--ads off|house] [--shots DIR]\n"
           "                      [--record FILE] [--share-url URL] [--rate-url URL] [--help]\n"
           "                      [--version]\n"
           "\n"
           "  --headless        no window and no audio device; the clock advances 1/60 s a\n"
           "                    frame, only when the script asks\n"
           "  --script FILE     the script to run headless ('-' for standard input)\n"
           "  --data-dir DIR    directory of the saved progress (default: the user's data\n"
           "                    directory, $XDG_DATA_HOME/hidden-objects; headless without\n"
           "                    it, the store is in memory only)\n"
           "  --assets DIR      directory that holds res/ (default: next to the executable,\n"
           "                    then the installed data directory)\n"
           "  --window WxH      window or headless surface size in pixels (default 1024x768)\n"
           "  --seed N          seed of the game's random generator (headless default 1;\n"
           "                    in a window a fresh one at each launch)\n"
           "  --ads off|house   house: the desktop's own adverts; off: no advert is ever\n"
           "                    filled (the default)\n"
           "  --shots DIR       where the script's shot command writes NAME.png (default .)\n"
           "  --record FILE     in a window: write the session to FILE as a script that\n"
           "                    --headless --script FILE plays again\n"
           "  --share-url URL   the page address the share button offers\n"
           "  --rate-url URL    the store page the rate button opens\n"
           "  --help            print this usage\n"
           "  --version         print the program's name and version\n";
}
