/*
 * Checks, through GoogleTest, how command-line words become launch options and how the launch
 * picks its seed, advert mode, assets root and data directory. Most option tests are tables: a
 * row's words go through parseOptions, and the resulting ParseResult is compared with the row's
 * expected fields or error fragment. The lookup tests work on real directories built under the
 * system temp path, and the data directory test changes the process environment and puts it back.
 * Loops assert ok before reading the options, so a failed parse stops that test with its error
 * text.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/data_paths.h"

namespace {

TEST(DesktopOptions, DefaultsWithNoArguments) {
    const ParseResult r = parseOptions({});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_TRUE(r.options.script.empty());
    EXPECT_EQ(r.options.windowWidth, 1024);
    EXPECT_EQ(r.options.windowHeight, 768);
    // ads is an optional, so "not given" stays distinct from an explicit "off"; adsModeOf later
    // turns the empty case into AdsMode_Off.
    EXPECT_FALSE(r.options.ads.has_value());
    EXPECT_FALSE(r.options.seedGiven);
    EXPECT_FALSE(r.options.help);
}

// A window launch gets a fresh seed unless --seed names one; headless stays at 1 so a
// script repeats exactly. House adverts only when asked for.
TEST(DesktopOptions, SeedAndAdvertsOfALaunch) {
    struct Case {
        std::vector<std::string> args;
        std::uint64_t seed;
        AdsMode ads;
    };
    const Case cases[] = {
        {{}, 777, AdsMode::AdsMode_Off},
        {{"--seed", "5"}, 5, AdsMode::AdsMode_Off},
        {{"--seed", "1"}, 1, AdsMode::AdsMode_Off},
        {{"--ads", "house"}, 777, AdsMode::AdsMode_House},
        {{"--headless"}, 1, AdsMode::AdsMode_Off},
        {{"--headless", "--seed", "9", "--ads", "house"}, 9, AdsMode::AdsMode_House},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        // The seed source is passed in as a callable, so a fixed 777 stands in for a random seed
        // and shows when it was consulted. The row with "--seed 1" in a window expects 1, not 777:
        // the choice has to rest on whether a seed was given, because comparing the value with the
        // headless seed of 1 could not tell the two apart.
        EXPECT_EQ(launchSeed(r.options, [] { return std::uint64_t{777}; }), c.seed) << c.args.size();
        EXPECT_EQ(adsModeOf(r.options), c.ads) << c.args.size();
    }
    // The system's seeds differ from launch to launch.
    EXPECT_NE(freshSeed(), freshSeed());
}

// One command line mixes the two forms, a value as the next word and a value after '='. The seed
// is 2^64 - 1, the largest std::uint64_t, so parsing through a signed or narrower type would fail
// here.
TEST(DesktopOptions, EveryOptionInBothSpellings) {
    const ParseResult r = parseOptions({"--headless", "--script", "run.txt", "--data-dir", "/tmp/d",
                                        "--assets=/opt/ho", "--window", "1280x800", "--seed=18446744073709551615",
                                        "--ads", "house", "--shots", "out", "--share-url", "https://example.org/p",
                                        "--rate-url=http://example.org/r"});
    ASSERT_TRUE(r.ok) << r.error;
    const DesktopOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assets, "/opt/ho");
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.ads, AdsMode::AdsMode_House);
    EXPECT_EQ(o.shotsDir, "out");
    EXPECT_EQ(o.shareUrl, "https://example.org/p");
    EXPECT_EQ(o.rateUrl, "http://example.org/r");
}

TEST(DesktopOptions, GoodValues) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        std::optional<AdsMode> ads;
        std::string script;
    };
    const Case cases[] = {
        {{"--window", "1x1"}, 1, 1, std::nullopt, ""},
        {{"--window", "2048X1536"}, 2048, 1536, std::nullopt, ""},
        {{"--ads", "off"}, 1024, 768, AdsMode::AdsMode_Off, ""},
        {{"--headless", "--script", "-"}, 1024, 768, std::nullopt, "-"},
        {{"--script", "s", "--headless"}, 1024, 768, std::nullopt, "s"},  // order does not matter
        {{"--window", "800x600", "--window", "640x480"}, 640, 480, std::nullopt, ""},  // the last wins
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.windowWidth, c.width);
        EXPECT_EQ(r.options.windowHeight, c.height);
        // Compares optionals, so a row with nullopt fails if the parser fills in AdsMode_Off by
        // itself, while "--ads off" must yield a set value.
        EXPECT_EQ(r.options.ads, c.ads);
        EXPECT_EQ(r.options.script, c.script);
    }
}

// Parsing has to stop at the help or version word: "--bogus" after it would otherwise be an
// unknown option and make ok false. Words before it, such as "--headless", are still accepted.
TEST(DesktopOptions, HelpAndVersionWinOverWhatFollows) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--help", "--bogus"}}) {
        const ParseResult r = parseOptions(args);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.options.help);
        EXPECT_FALSE(r.options.version);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--headless", "--version", "--bogus"}}) {
        const ParseResult r = parseOptions(args);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.options.version);
        EXPECT_FALSE(r.options.help);
    }
    EXPECT_FALSE(parseOptions({"--version=1"}).ok);
    const std::string usage = usageText();
    for (const char* word : {"hidden-objects", "--headless", "--script FILE", "--data-dir DIR", "--assets DIR",
                             "--window WxH", "--seed N", "--ads off|house", "--shots DIR", "--record FILE", "--help", "--version"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// Each row needs only a fragment of the message, so wording around it may change freely. The
// numeric rows sit at the edges: 18446744073709551616 is 2^64, one more than a 64-bit seed can
// hold, and "12ab" or " 1024x768" would slip through a parser that skips leading blanks or ignores
// trailing text.
TEST(DesktopOptions, BadArgumentsGiveOneLineErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--script="}, "--script needs a non-empty value"},
        {{"--script", "run.txt"}, "--script needs --headless"},
        {{"--headless", "--record", "session.txt"}, "--record records a window session"},
        {{"--record"}, "--record needs a value"},
        {{"--window", "1024"}, "bad value '1024' for --window"},
        {{"--window", "0x768"}, "bad value '0x768'"},
        {{"--window", "1024x-768"}, "bad value"},
        {{"--window", "1024x768x2"}, "bad value"},
        {{"--window", "x768"}, "bad value"},
        {{"--window", "99999x768"}, "bad value"},
        {{"--window", " 1024x768"}, "bad value"},
        {{"--seed", "-1"}, "bad value '-1' for --seed"},
        {{"--seed", "12ab"}, "bad value"},
        {{"--seed", "18446744073709551616"}, "bad value"},
        {{"--seed", "+3"}, "bad value"},
        {{"--ads", "on"}, "bad value 'on' for --ads (expected off or house)"},
        {{"--ads", "House"}, "bad value"},
        {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
        {{"--share-url", "example.org"}, "bad value 'example.org' for --share-url"},
        {{"--rate-url", "https://"}, "bad value"},
        // The bridge would drop these for its defaults without a word.
        {{"--share-url", "https://example.org/a page"}, "bad value"},
        {{"--rate-url", "https://example.org/\tr"}, "bad value"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        // Set before the assertion so that a failure names the row's first word. The empty check
        // guards front(), which is undefined on an empty vector.
        SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
        ASSERT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // The message must stay on a single line, even when it quotes the user's own argument.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

class AssetsLookupTest : public ::testing::Test {
protected:
    // The directory carries the running test's name, so different tests of this fixture don't
    // share files. Clearing it first removes what an interrupted run left behind, since TearDown
    // would not have run then.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("ho-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "withRes" / "res");
        std::filesystem::create_directories(root_ / "alsoWithRes" / "res");
        std::filesystem::create_directories(root_ / "empty");
        std::filesystem::create_directories(root_ / "resIsFile");
        // A plain file called "res" makes a lookup that tests only for existence accept this
        // place; the lookup has to require a directory.
        std::ofstream(root_ / "resIsFile" / "res") << "not a directory";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string dir(const char* name) const { return (root_ / name).string(); }

    std::filesystem::path root_;
};

TEST_F(AssetsLookupTest, FirstPlaceHoldingResWins) {
    EXPECT_EQ(findAssetsRoot("", dir("withRes"), dir("alsoWithRes")).root, dir("withRes"));
    EXPECT_EQ(findAssetsRoot("", dir("empty"), dir("alsoWithRes")).root, dir("alsoWithRes"));
    // The first argument is the directory the user named, and it outranks the second even though
    // both hold res.
    EXPECT_EQ(findAssetsRoot(dir("alsoWithRes"), dir("withRes"), "").root, dir("alsoWithRes"));
}

TEST_F(AssetsLookupTest, MissingResNamesEveryPlaceLookedIn) {
    const AssetsLookup none = findAssetsRoot("", dir("empty"), dir("resIsFile"));
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find(dir("empty") + "/res"), std::string::npos) << none.error;
    EXPECT_NE(none.error.find(dir("resIsFile") + "/res"), std::string::npos) << none.error;
    EXPECT_NE(none.error.find("--assets"), std::string::npos) << none.error;

    // A named directory is the only place tried: no silent fall-back to another copy.
    const AssetsLookup named = findAssetsRoot(dir("empty"), dir("withRes"), "");
    EXPECT_FALSE(named.ok);
    EXPECT_NE(named.error.find(dir("empty") + "/res"), std::string::npos) << named.error;
    // The second place does hold res, so its absence from the message shows it was not consulted
    // as a fallback.
    EXPECT_EQ(named.error.find(dir("withRes")), std::string::npos) << named.error;
}

TEST_F(AssetsLookupTest, InstalledCopyBesideTheExecutableBeforeTheConfiguredOne) {
    std::filesystem::create_directories(root_ / "prefix" / "bin");
    std::filesystem::create_directories(root_ / "prefix" / "share" / "ho" / "res");
    const std::string bin = dir("prefix") + "/bin";
    // The result is compared as text, so "prefix/bin" joined with "../share/ho" has to come back
    // normalised as "prefix/share/ho", with no ".." left in it.
    EXPECT_EQ(installedDataDir(bin, "../share/ho", "/usr/share/ho"), dir("prefix") + "/share/ho");
    // Nothing installed beside it (a build tree, a copied executable): the configured place.
    EXPECT_EQ(installedDataDir(dir("empty"), "../share/ho", "/usr/share/ho"), "/usr/share/ho");
    // An empty executable directory means its location is unknown; the relative path must not then
    // be resolved against the working directory.
    EXPECT_EQ(installedDataDir("", "../share/ho", "/usr/share/ho"), "/usr/share/ho");
}

// The environment belongs to the whole process, so both variables are restored at the end. The
// checks are EXPECT rather than ASSERT, which lets the restoring lines run even after a mismatch.
TEST(DataDir, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/kid", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(defaultDataDir(), "/data/xdg/hidden-objects");
    // The XDG base directory rules require absolute paths, so a relative value is ignored and HOME
    // decides, just as when the variable is unset.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(defaultDataDir(), "/home/kid/.local/share/hidden-objects");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), "/home/kid/.local/share/hidden-objects");

    // No else is needed here, as the variable is already unset at this point; HOME still holds the
    // test's value and has to be removed if it was not set before.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
