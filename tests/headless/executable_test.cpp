// The real executable, run headless the way outside checks run it: its options, exit
// statuses and the trace of a short run of the game, field by field.

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "json_reader.h"
#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;

using RunResult = test_support::ProcessRun;

// Each test starts the program as a separate process and judges it by exit status, standard output
// (the trace) and standard error. The temporary directories are members, so they are new for each
// test but shared by all runs within one.
class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a build without the executable
        // reports skipped tests instead of failures.
        if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no executable at " << HO_EXECUTABLE;
    }
    // The generated content when the build has made it; else an empty res/, where the
    // game runs on placeholders (each missing file an error event) just the same.
    std::string assetsRoot() {
        if (fs::is_directory(fs::path(HO_RES_ROOT) / "res")) return HO_RES_ROOT;
        fs::create_directories(bare_.path() / "res");
        // Returns the folder that contains res/, not res/ itself, because that is what --assets
        // expects.
        return bare_.str();
    }

    // Runs the executable with args; stdinText is its standard input.
    RunResult run(const std::vector<std::string>& args, const std::string& stdinText = "") {
        return test_support::runExecutable(args, stdinText, tmp_);
    }

    // A headless run of script on the generated content with a fresh data directory.
    RunResult runScript(const std::string& script, std::vector<std::string> extra = {}) {
        const fs::path file = tmp_.path() / "script.txt";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // fully on disk before the program starts.
        std::ofstream(file) << script;
        // The data directory is the same for every call within one test.
        // StoredProgressOutlivesTheRun depends on this to find in its second run what the first
        // one stored.
        std::vector<std::string> args{"--headless", "--script", file.string(), "--assets", assetsRoot(),
                                      "--data-dir", data_.str(), "--shots", (tmp_.path() / "shots").string()};
        // The extra options come last, after the common ones.
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    // Checks the trace's form while reading it: every line must be a JSON object whose first two
    // keys are "t" and "ev", in that order. It uses EXPECT because the ASSERT macros need a
    // function that returns void, so a line that does not parse is reported and skipped.
    static std::vector<test_json::Value> events(const std::string& out) {
        std::vector<test_json::Value> all;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            auto v = test_json::parse(line);
            EXPECT_TRUE(v && v->type == test_json::Value::Type::Object) << "not a trace line: " << line;
            if (!v) continue;
            const auto keys = v->keys();
            EXPECT_TRUE(keys.size() >= 2 && keys[0] == "t" && keys[1] == "ev") << line;
            all.push_back(*v);
        }
        return all;
    }
    // Parses the whole output again on each call, so a malformed line is reported once per call.
    // The events keep their order in the trace.
    static std::vector<test_json::Value> ofKind(const std::string& out, const std::string& ev) {
        std::vector<test_json::Value> r;
        for (auto& v : events(out))
            if (v.get("ev")->text == ev) r.push_back(v);
        return r;
    }
    // Without a newline find() gives npos, and substr then returns the whole text.
    static std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

    test_support::TempDir tmp_;
    test_support::TempDir data_;
    test_support::TempDir bare_;
};

TEST_F(ExecutableTest, HelpPrintsTheUsageAndSucceeds) {
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match at the start only, so this reads as "begins with". The rest
    // of the usage text is free to change.
    EXPECT_EQ(r.out.rfind("usage: hidden-objects [--headless] [--script FILE]", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(ExecutableTest, VersionPrintsTheNameAndVersionAndSucceeds) {
    const RunResult r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // HO_VERSION is a string literal from the build, joined to its neighbours by the
    // preprocessor's rules for adjacent literals, so the whole line is compared exactly.
    EXPECT_EQ(r.out, "hidden-objects " HO_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ExecutableTest, BadOptionsGiveOneLineErrorTheUsageAndStatus2) {
    // Besides bad values, the cases cover a script without --headless, an option whose value is
    // missing and a stray word. All of them must be refused before anything reaches standard
    // output.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--window", "1024x0"},
        {"--headless", "--seed", "minus"},
        {"--headless", "--ads", "always"},
        {"--script", "run.txt"},
        {"--headless", "--script"},
        {"--headless", "extra"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("hidden-objects: ", 0), 0u) << r.err;
        // Cuts off the first line, so the usage must begin on the second and the error takes
        // exactly one. With no newline at all, npos + 1 wraps to 0, rest is the whole text, and
        // the check below fails as it should.
        const std::string rest = r.err.substr(r.err.find('\n') + 1);
        EXPECT_EQ(rest.rfind("usage: hidden-objects", 0), 0u) << r.err;
    }
}

// Hostile tokens: a long bad word is cut and control bytes are escaped, on the
// command line and in a script alike.
TEST_F(ExecutableTest, ErrorLinesShowABadTokenShortAndWithoutControlBytes) {
    // One argument may be at most 128 KiB on Linux; a script line at most 4096
    // characters (a longer one has a test of its own).
    const std::string hostile = "\x1b[2J\x1b]0;owned\x07" + std::string(100'000, 'A');
    // 14 characters of control sequences and 4000 letters, about 4020 with the rest of the line.
    // That stays below the 4096 limit, so the program refuses the word itself and not the length
    // of the line.
    const std::string huge = "\x1b[2J\x1b]0;owned\x07" + std::string(4'000, 'A');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
    };
    const Case cases[] = {
        {"unknown option", {"--" + hostile}, ""},
        {"unexpected argument", {hostile}, ""},
        {"bad value", {"--headless", "--seed", hostile}, ""},
        {"script word", {}, "frames 1\n" + huge + " 1 2\n"},
        {"script argument", {}, "tap " + huge + " 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty script marks a case for the command line. The others go through a script file,
        // and both routes must give the same short, escaped message.
        const RunResult r = c.script.empty() ? run(c.args) : runScript(c.script);
        EXPECT_EQ(r.status, 2);
        const std::string line = firstLine(r.err);
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
        for (const char ch : r.err) {
            // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
            // negative and count as a control byte.
            ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << "raw byte " << int(ch);
        }
        // The doubled backslash looks for the visible text \x1b, four printable characters.
        // Dropping the control byte silently would not pass: it has to be written out.
        EXPECT_NE(line.find("\\x1b[2J"), std::string::npos) << line.substr(0, 300);
    }
}

TEST_F(ExecutableTest, HostConfErrorsAreInTheTrace) {
    std::ofstream(data_.path() / "host.conf") << "colour=red\nshare_url=https://" << std::string(5000, 'x') << "\n";
    const RunResult r = runScript("frames 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (const auto& e : ofKind(r.out, "error")) {
        const std::string& text = e.get("text")->text;
        // The trace may hold other errors, for example one for each missing asset, so only those
        // naming host.conf are counted.
        if (text.find("host.conf:") != std::string::npos) lines.push_back(text);
    }
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NE(lines[0].find("host.conf:1: unknown key 'colour'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("host.conf:2: the address is 5008 bytes"), std::string::npos) << lines[1];
    EXPECT_EQ(r.err.find("host.conf"), std::string::npos) << "only in the trace: " << r.err;
}

TEST_F(ExecutableTest, AMissingResDirectoryIsStatus1NamingWhereItLooked) {
    // tmp_ exists but has no res/ in it, so the lookup fails there and the message must name the
    // full path tried.
    const RunResult r = run({"--headless", "--assets", tmp_.str(), "--data-dir", data_.str()}, "frames 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find((tmp_.path() / "res").string()), std::string::npos) << r.err;
    // The first newline is also the last character, so the message is a single, complete line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST_F(ExecutableTest, AWindowWithNoDisplayIsStatus1SuggestingHeadless) {
    // Only this test process loses its display; SDL would otherwise fall back to a
    // driver that shows nothing and the game would run unseen.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    // Sound is sent to SDL's dummy driver, so a machine without an audio device cannot be the
    // reason for the failure.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const RunResult r = run({"--assets", assetsRoot(), "--data-dir", data_.str(), "--ads", "off"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(ExecutableTest, ARecordingThatCannotBeWrittenIsStatus1BeforeAnyWindow) {
    // No display either: the recording's error must come first, naming the file.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    // The parent folder does not exist, so the file cannot be created whatever the user's rights
    // are.
    const std::string path = (tmp_.path() / "no-such-folder" / "session.txt").string();
    const RunResult r = run({"--assets", assetsRoot(), "--data-dir", data_.str(), "--record", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the recording " + path), std::string::npos) << r.err;
    // The advice to use --headless belongs to the missing display. Its absence shows that the run
    // ended before a window was tried.
    EXPECT_EQ(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(ExecutableTest, ABadScriptLineIsStatus2WithItsLineNumber) {
    const RunResult r = runScript("frames 2\nstate\n# fine so far\ntap 1 2 3\nstate\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "line 4: tap: takes 2 arguments (X Y), got 3 arguments\n");
    EXPECT_EQ(ofKind(r.out, "state").size(), 1u);  // the lines before it ran
}

TEST_F(ExecutableTest, AScriptThatCannotBeOpenedIsStatus2) {
    const RunResult r = run({"--headless", "--script", (tmp_.path() / "none.txt").string(), "--assets",
                             assetsRoot(), "--data-dir", data_.str()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("none.txt"), std::string::npos) << r.err;
}

// Scripts that are not a file, or never end a line: refused with status 2, at once.
TEST_F(ExecutableTest, AScriptThatIsNotAFileOrHasAnEndlessLineIsStatus2) {
    // Both paths exist, so opening them is not the problem. /dev/zero would also deliver bytes
    // without end, and the program has to refuse it by its kind instead of reading it.
    fs::create_directory(tmp_.path() / "folder");
    for (const std::string& script : {(tmp_.path() / "folder").string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(script);
        const RunResult r = run({"--headless", "--script", script, "--assets", assetsRoot()});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    // Ten megabytes without a newline on standard input, after two good lines.
    const RunResult r = run({"--headless", "--script", "-", "--assets", assetsRoot()},
                            "frames 1\nstate\n" + std::string(10u << 20, 'x'));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(firstLine(r.err), "line 3: longer than 4096 characters (a script line is one short command)");
    EXPECT_EQ(ofKind(r.out, "state").size(), 1u) << "the lines before it ran";
}

// A shot's name comes from the script: however long or strange, the error that names
// it is short, and its control bytes are written out, never sent to the terminal.
TEST_F(ExecutableTest, AShotsLongOrStrangeNameIsEchoedCutAndEscaped) {
    const std::string name = "\x1b]0;owned\x07" + std::string(4000, 'n');
    fs::create_directories(tmp_.path() / "shots");
    // Opening a pipe for writing blocks until someone reads from it, and nobody does here. A
    // program that simply opened the file would hang the test.
    ASSERT_EQ(mkfifo((tmp_.path() / "shots" / "pipe.png").c_str(), 0644), 0);
    const RunResult r = runScript("frames 1\nshot " + name + "\nshot pipe\n");
    // A shot that cannot be written is reported, but it does not stop the script or change the
    // exit status.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    std::istringstream lines(r.err);
    int errorLines = 0;
    for (std::string line; std::getline(lines, line); ++errorLines) EXPECT_LT(line.size(), 700u) << line.substr(0, 200);
    // One line for each of the two bad shots. The loop above has also held each line below 700
    // characters, and the trace's error events get the same limit below.
    EXPECT_EQ(errorLines, 2) << r.err;
    EXPECT_NE(r.err.find("\\x1b]0;owned"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("shot pipe: could not write"), std::string::npos) << "a pipe is refused, not waited on";
    for (const auto& e : ofKind(r.out, "error")) EXPECT_LT(e.get("text")->text.size(), 700u);
}

// --record never writes through a link or into a pipe (where it waited for a reader
// before the window opened), and says when it replaces a file.
TEST_F(ExecutableTest, ARecordingIsNeverALinkOrAPipeAndReplacingAFileIsSaid) {
    // With no display each run ends by itself: the first two at the recording, the last one when
    // it comes to open a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    const fs::path pipe = tmp_.path() / "pipe.txt";
    const fs::path target = tmp_.path() / "precious.txt";
    const fs::path link = tmp_.path() / "link.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, link);
    for (const fs::path& path : {pipe, link}) {
        SCOPED_TRACE(path.string());
        const RunResult r = run({"--assets", assetsRoot(), "--data-dir", data_.str(), "--record", path.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
    }
    // Checked before the next run, which is given this same file directly and does replace it.
    // Here it proves that nothing was written through the link.
    EXPECT_EQ(test_support::readWholeFile(target), "keep me");

    const RunResult replaced = run({"--assets", assetsRoot(), "--data-dir", data_.str(), "--record", target.string()});
    EXPECT_NE(replaced.err.find("the recording replaces the file " + target.string()), std::string::npos)
        << replaced.err;
}

TEST_F(ExecutableTest, TheScriptCanComeFromStandardInput) {
    const RunResult r = run({"--headless", "--script", "-", "--assets", assetsRoot(), "--data-dir", data_.str()},
                            "frames 1\nstate\nquit\nstate\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // "quit" ends the run with success, so the second "state" is not carried out.
    EXPECT_EQ(ofKind(r.out, "state").size(), 1u);
}

TEST_F(ExecutableTest, WithoutAScriptTheGameLaunchesAndTheRunEnds) {
    const RunResult r = run({"--headless", "--assets", assetsRoot(), "--data-dir", data_.str()});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto ads = ofKind(r.out, "ads");
    ASSERT_FALSE(ads.empty());
    // Advert start-up is part of launching the game, so this event shows that the game itself came
    // up and not just the program around it.
    EXPECT_EQ(ads[0].get("op")->text, "init");
}

// Menu and map in turn for ten minutes, going back from the map and closing any advert
// with the back key: the house adverts come at menu visits only after two minutes,
// three minutes apart, and each one sends the app to the background at once.
TEST_F(ExecutableTest, HouseAdvertsKeepTheirDistanceAndPutTheAppInTheBackground) {
    std::string script;
    // One visit takes 26 + 2 + 2 = 30 s of virtual time, so 20 visits make the ten minutes. The
    // tap leaves the menu for the map, and the back key returns or closes an advert that is
    // showing.
    for (int visit = 0; visit < 20; ++visit) script += "wait 26\ntap 767 255\nwait 2\nkey back\nwait 2\n";
    const RunResult r = runScript(script, {"--ads", "house"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.out);
    std::vector<double> shown;
    // -1 stands for "no advert dismissed yet", so the first one is held to the two-minute rule
    // alone.
    double lastDismissed = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& e = all[i];
        if (e.get("ev")->text != "ads" || !e.has("name")) continue;
        const double t = std::stod(e.get("t")->text);
        if (e.get("name")->text == "adViewDidDismissScreen") lastDismissed = t;
        if (e.get("name")->text != "adViewWillPresentScreen") continue;
        EXPECT_GE(t, 120.0) << "an advert in the first two minutes";
        if (lastDismissed >= 0) {
            // The gap runs from the moment one advert is dismissed to the moment the next is
            // presented, not from one presentation to the next.
            EXPECT_GE(t - lastDismissed, 180.0) << "two adverts within three minutes";
        }
        shown.push_back(t);
        // The next lifecycle event is the background, at the same moment.
        std::size_t j = i + 1;
        while (j < all.size() && all[j].get("ev")->text != "lifecycle") ++j;
        ASSERT_LT(j, all.size());
        EXPECT_EQ(all[j].get("op")->text, "background");
        // The times are compared as printed text, which asks for the same moment to the last
        // decimal without any rounding by the parser.
        EXPECT_EQ(all[j].get("t")->text, e.get("t")->text);
    }
    std::string times;
    for (const double t : shown) times += std::to_string(t) + " ";
    std::printf("[ figures  ] house adverts presented at %s(virtual s)\n", times.c_str());
    // Without a lower bound the rules on spacing would also hold for a run that showed no adverts
    // at all.
    EXPECT_GE(shown.size(), 2u) << "adverts still come when they may";
}

const std::set<std::string> kSceneNames = {"SplashScreen", "MainScreen", "LevelScreen", "PlayArea", "PuzzleView"};

// Checks one node and then its children, extending path so that a failure names the node, such as
// root/0/3. A failed ASSERT leaves just this call: the caller goes on with the next sibling.
void expectNodeFields(const test_json::Value& node, const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_EQ(node.type, test_json::Value::Type::Object);
    // A missing type becomes an empty string, which fails the check below instead of dereferencing
    // a null pointer.
    const std::string type = node.get("type") ? node.get("type")->text : "";
    EXPECT_TRUE(type == "Scene" || type == "Layer" || type == "Sprite" || type == "Label" || type == "Particles")
        << type;
    for (const char* key : {"x", "y", "sx", "sy", "rot", "opacity", "z", "tag", "actions"}) {
        ASSERT_TRUE(node.has(key)) << key;
        EXPECT_EQ(node.get(key)->type, test_json::Value::Type::Number) << key;
    }
    ASSERT_TRUE(node.has("visible"));
    EXPECT_EQ(node.get("visible")->type, test_json::Value::Type::Bool);
    ASSERT_TRUE(node.has("box"));
    ASSERT_EQ(node.get("box")->items.size(), 4u);
    for (const auto& n : node.get("box")->items) EXPECT_EQ(n.type, test_json::Value::Type::Number);
    if (node.has("name")) {
        EXPECT_FALSE(node.get("name")->text.empty());
    }
    // Comparing the two truth values works both ways: the key must be there for these types and
    // must be absent for the others. "name", by contrast, is optional and only may not be empty.
    EXPECT_EQ(node.has("file"), type == "Sprite" || type == "Label" || type == "Particles");
    EXPECT_EQ(node.has("text"), type == "Label");
    EXPECT_EQ(node.has("emitting"), type == "Particles");
    ASSERT_TRUE(node.has("children"));
    const auto& kids = node.get("children")->items;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        expectNodeFields(kids[i], path + "/" + std::to_string(i));
        if (i > 0) {  // drawing order: z-order never goes down
            // Equal values are allowed, since siblings may share a z-order.
            EXPECT_LE(kids[i - 1].get("z")->number, kids[i].get("z")->number);
        }
    }
}

TEST_F(ExecutableTest, AShortRunOfTheGameTracesScenesStateAndTree) {
    const RunResult r = runScript("frames 1\nstate\ntree\nwait 1\nstate\nstore CompleteLevel 7\nstate\nshot menu\n",
                                  {"--seed", "5"});
    ASSERT_EQ(r.status, 0) << r.err;

    const auto all = events(r.out);
    ASSERT_FALSE(all.empty());
    for (const auto& e : all) {
        const std::string& t = e.get("t")->text;
        // The point and three digits are four characters: "0.017" has 5, with the point at index
        // 1, and 5 - 1 = 4.
        EXPECT_EQ(t.size() - t.find('.'), 4u) << "three decimals: " << t;
    }
    const auto scenes = ofKind(r.out, "scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].get("name")->text, "SplashScreen");
    // The first scene starts on the first frame, at 1/60 s, which prints as 0.017.
    EXPECT_EQ(scenes[0].get("t")->text, "0.017");
    for (const auto& s : scenes) EXPECT_TRUE(kSceneNames.count(s.get("name")->text)) << s.get("name")->text;

    const auto states = ofKind(r.out, "state");
    ASSERT_EQ(states.size(), 3u);
    const std::vector<std::string> stateKeys = {"t",          "ev",        "scene", "WhichLevel",
                                                "whichMapSelect", "isMusic", "isIphone5", "isFirstTime",
                                                "Score",      "CompleteLevel", "musicVolume", "effectsVolume",
                                                "TimerMode", "SpeakNames", "MusicLevel", "EffectsLevel",
                                                "Language"};
    std::vector<std::string> withAlbum = stateKeys;
    // The state line ends with one entry per level, Album1 to Album30. The key lists are compared
    // with their order, so a key that is added, renamed or moved fails here.
    for (int level = 1; level <= 30; ++level) withAlbum.push_back("Album" + std::to_string(level));
    for (const auto& s : states) {
        EXPECT_EQ(s.keys(), withAlbum);
        for (const char* k : {"WhichLevel", "whichMapSelect", "Score", "CompleteLevel", "musicVolume", "effectsVolume",
                              "TimerMode", "SpeakNames", "MusicLevel", "EffectsLevel", "Language"})
            EXPECT_EQ(s.get(k)->type, test_json::Value::Type::Number) << k;
        for (const char* k : {"isMusic", "isIphone5", "isFirstTime"})
            EXPECT_EQ(s.get(k)->type, test_json::Value::Type::Bool) << k;
    }
    EXPECT_EQ(states[0].get("scene")->text, "SplashScreen");
    EXPECT_EQ(states[0].get("WhichLevel")->text, "1");
    EXPECT_EQ(states[0].get("whichMapSelect")->text, "1");
    EXPECT_EQ(states[0].get("isMusic")->boolean, true);
    EXPECT_EQ(states[0].get("isIphone5")->boolean, false);  // 1024 x 768
    EXPECT_EQ(states[0].get("Score")->text, "0");
    EXPECT_EQ(states[0].get("CompleteLevel")->text, "0");  // a fresh data directory
    // The third state comes after the store command, so it shows the new value within the same
    // run.
    EXPECT_EQ(states[2].get("CompleteLevel")->text, "7");
    const auto stores = ofKind(r.out, "store");
    // Exactly two events, a set and then a flush: one store command also saves the value, and
    // nothing else in this short run writes to the store.
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].get("op")->text, "set");
    EXPECT_EQ(stores[0].get("key")->text, "CompleteLevel");
    EXPECT_EQ(stores[0].get("value")->text, "7");
    EXPECT_EQ(stores[1].get("op")->text, "flush");

    const auto trees = ofKind(r.out, "tree");
    ASSERT_EQ(trees.size(), 1u);
    const test_json::Value* root = trees[0].get("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get("type")->text, "Scene");
    ASSERT_FALSE(root->get("children")->items.empty());
    EXPECT_EQ(root->get("children")->items[0].get("name")->text, "SplashScreen");
    expectNodeFields(*root, "root");

    EXPECT_TRUE(fs::exists(tmp_.path() / "shots" / "menu.png"));
}

TEST_F(ExecutableTest, StoredProgressOutlivesTheRun) {
    // Both runs use data_, so the second process can know the 7 only by reading what the first one
    // left on disk.
    ASSERT_EQ(runScript("store CompleteLevel 7\n").status, 0);
    const RunResult second = runScript("frames 1\nstate\n");
    ASSERT_EQ(second.status, 0) << second.err;
    const auto states = ofKind(second.out, "state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].get("CompleteLevel")->text, "7");
}

// Without --data-dir a headless run keeps its store in memory: replaying a script never
// touches the player's own progress.
TEST_F(ExecutableTest, WithoutADataDirectoryTheRunLeavesThePlayersProgressAlone) {
    // Stands in for the player's home, laid out where the program would look through
    // XDG_DATA_HOME. The run below gets no --data-dir, so a program that fell back to this folder
    // would be caught.
    const fs::path home = tmp_.path() / "home";
    const fs::path own = home / "xdg" / "hidden-objects";
    fs::create_directories(own);
    const std::string stored = "ho-store 1\nCompleteLevel 20\ncrc32 f4e26942\n";
    std::ofstream(own / "store.dat", std::ios::binary) << stored;
    const char* oldHome = std::getenv("HOME");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The values are copied before setenv, which may invalidate the pointers from getenv.
    // Afterwards the pointers serve only to tell a variable that was unset from one that was
    // empty.
    const std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    const fs::path file = tmp_.path() / "script.txt";
    std::ofstream(file) << "store CompleteLevel 2\nframes 1\nstate\n";
    const RunResult r = run({"--headless", "--script", file.string(), "--assets", assetsRoot()});
    // Restored before the ASSERT below, which may leave the test early, so that later tests in
    // this process find their environment unchanged.
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ofKind(r.out, "state").at(0).get("CompleteLevel")->text, "2") << "the run has its own store";
    EXPECT_EQ(test_support::readWholeFile(own / "store.dat"), stored) << "the player's file is untouched";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(home)) ++files;
    // The walk counts folders as well: xdg, hidden-objects and store.dat make three. A lock,
    // backup or log file left behind would raise the number.
    EXPECT_EQ(files, 3u) << "nothing new in the home folder";
}

TEST_F(ExecutableTest, ADataDirectoryThatCannotBeMadeIsOneLineAndTheGamePlaysOn) {
    // Below a regular file: no one, not even root, can make it.
    std::ofstream(tmp_.path() / "plain-file") << "x";
    const std::string data = (tmp_.path() / "plain-file" / "data").string();
    const fs::path file = tmp_.path() / "script.txt";
    // Two store commands on purpose. The data directory fails for both, yet the error must appear
    // once, and the value read back is the later one, 4.
    std::ofstream(file) << "frames 1\nstore CompleteLevel 3\nstore CompleteLevel 4\nstate\n";
    const RunResult r = run({"--headless", "--script", file.string(), "--assets", assetsRoot(), "--data-dir", data});
    ASSERT_EQ(r.status, 0) << r.err;
    int storeErrors = 0;
    for (const auto& e : ofKind(r.out, "error"))
        if (e.get("text")->text.find("store:") != std::string::npos) ++storeErrors;
    EXPECT_EQ(storeErrors, 1) << r.out;
    EXPECT_NE(r.out.find("cannot create the data directory"), std::string::npos) << r.out;
    const auto states = ofKind(r.out, "state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].get("CompleteLevel")->text, "4") << "kept in memory";
}

TEST_F(ExecutableTest, TheWindowSizeReachesTheGame) {
    const RunResult r = runScript("frames 1\nstate\n", {"--window", "1280x800"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto states = ofKind(r.out, "state");
    ASSERT_EQ(states.size(), 1u);
    // The flag is false at 1024 x 768 in the short run above, so true here shows that the
    // requested window size got as far as the game's own state.
    EXPECT_EQ(states[0].get("isIphone5")->boolean, true);
}

TEST_F(ExecutableTest, TheSameSeedAndScriptGiveTheSameTrace) {
    const std::string script = "wait 3\ntap 512 384\nwait 2\nstate\ntree\n";
    const RunResult a = runScript(script, {"--seed", "42"});
    // The second run reuses the first one's data directory, so equality also requires that the
    // first left nothing there that changes the second.
    const RunResult b = runScript(script, {"--seed", "42"});
    ASSERT_EQ(a.status, 0) << a.err;
    // The whole output is compared, times included. Any use of the real clock or of an unseeded
    // random number that reached the trace would show up here.
    EXPECT_EQ(a.out, b.out);
}

}  // namespace
