// The renderer question's answer is remembered per machine: asked once, then read from
// the cache file while the circumstances stay the same; asked again when they change or
// the file is damaged; a renderer the user names wins over both; the circumstances
// change with the environment and the OpenGL library files.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "desktop/renderer_answer.h"
#include "engine/sdl/window_renderer.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is on disk, so the text can be damaged and written back
// exactly. A file that cannot be opened gives an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A question whose asking is counted and whose circumstances can be changed.
struct CountedQuestion {
    explicit CountedQuestion(std::string file) : answerFile(std::move(file)) {}
    // Builds a fresh question on each call, so a test can change forced, circumstances or answer
    // between calls and the next call sees it. That stands for another launch with the same file.
    // The lambdas hold this, so the question must not outlive the struct.
    bool drawsInSoftware() {
        RendererQuestion q;
        q.forcedRenderer = forced;
        q.answerFile = answerFile;
        q.circumstances = [this] { return circumstances; };
        q.ask = [this] {
            ++asked;
            return answer;
        };
        // The leading :: picks the free function; without it the name would find this member,
        // which takes no argument.
        return ::drawsInSoftware(q);
    }
    std::string answerFile;
    std::string forced;
    std::string circumstances = "display :0\nlibGL 1 2 3\n";
    // Empty stands for asking that came to no result, which differs from a plain false.
    std::optional<bool> answer = true;
    int asked = 0;
};

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    // A null value unsets the variable. Only the name's pointer is kept, so it must outlive the
    // object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change, because setenv or unsetenv may invalidate what
        // getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was set but empty is put back as empty; only one that was not set before
        // is unset.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RendererAnswerTest, AskedOnceThenReadWhileTheCircumstancesStay) {
    // Both answers are tried, because a kept "no" must not be mistaken for having no kept answer.
    for (const bool answer : {true, false}) {
        test_support::TempDir dir;
        // The test makes neither of the two folders under the temporary one, so the write has to
        // create them; the listing below would throw if they were absent.
        CountedQuestion q((dir.path() / "cache" / "hidden-objects" / "renderer-answer").string());
        q.answer = answer;
        EXPECT_EQ(q.drawsInSoftware(), answer);
        EXPECT_EQ(q.asked, 1);
        EXPECT_EQ(q.drawsInSoftware(), answer);
        EXPECT_EQ(q.drawsInSoftware(), answer);
        EXPECT_EQ(q.asked, 1) << "a second launch reads the kept answer";
        // Written whole through a temporary file: nothing else is left in the folder.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(q.answerFile).parent_path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"renderer-answer"});
    }
}

TEST(RendererAnswerTest, OtherCircumstancesAreAskedAgainAndReplaceTheKeptAnswer) {
    test_support::TempDir dir;
    CountedQuestion q(dir.str() + "/renderer-answer");
    EXPECT_TRUE(q.drawsInSoftware());
    // A new OpenGL driver: the old answer is stale.
    q.circumstances = "display :0\nlibGL 1 2 4\n";
    // The answer changes along with the circumstances, so a stale true cannot pass for the new
    // false.
    q.answer = false;
    EXPECT_FALSE(q.drawsInSoftware());
    EXPECT_EQ(q.asked, 2);
    EXPECT_FALSE(q.drawsInSoftware());
    EXPECT_EQ(q.asked, 2);
    // Comparing with false needs a value to be there: an empty optional is not equal to false. The
    // file holds one answer, so the earlier circumstances no longer find theirs.
    EXPECT_EQ(readRendererAnswer(q.answerFile, "display :0\nlibGL 1 2 4\n"), false);
    EXPECT_EQ(readRendererAnswer(q.answerFile, "display :0\nlibGL 1 2 3\n"), std::nullopt);
}

TEST(RendererAnswerTest, ADamagedFileIsAskedAgainAndRewritten) {
    test_support::TempDir dir;
    const std::string file = dir.str() + "/renderer-answer";
    const std::string circumstances = "display :0\n";
    ASSERT_TRUE(writeRendererAnswer(file, circumstances, true));
    const std::string good = contentsOf(file);
    std::string flipped = good;
    // Swaps the answer and leaves the rest of the file alone. If "yes" were not in the file, find
    // would give npos and replace would throw, so the case cannot silently test an undamaged file.
    flipped.replace(flipped.find("yes"), 3, "no");
    std::string otherFormat = good;
    otherFormat.replace(otherFormat.find(" 1\n"), 3, " 2\n");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"last newline missing", good.substr(0, good.size() - 1)},
        {"answer changed without its check", flipped},
        {"another format", otherFormat},
        {"something after it", good + "extra\n"},
        {"not text", std::string("\0\xff\x01renderer", 11)},
        {"far too long", std::string(100000, 'a')},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the damaged bytes are on
        // disk before the next line reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(readRendererAnswer(file, circumstances), std::nullopt) << c.what;
        CountedQuestion q(file);
        q.circumstances = circumstances;
        // The undamaged file said true, so the false read back at the end can only come from the
        // rewrite.
        q.answer = false;
        EXPECT_FALSE(q.drawsInSoftware()) << c.what;
        EXPECT_EQ(q.asked, 1) << c.what;
        EXPECT_EQ(readRendererAnswer(file, circumstances), false) << c.what << ": rewritten";
    }
}

TEST(RendererAnswerTest, NoAnswerIsNotKept) {
    test_support::TempDir dir;
    CountedQuestion q(dir.str() + "/renderer-answer");
    q.answer = std::nullopt;
    EXPECT_FALSE(q.drawsInSoftware()) << "without an answer the accelerated renderer is tried";
    // With no file left behind, the next call asks again, which makes two askings in all.
    EXPECT_FALSE(fs::exists(q.answerFile));
    q.answer = true;
    EXPECT_TRUE(q.drawsInSoftware());
    EXPECT_EQ(q.asked, 2);
}

TEST(RendererAnswerTest, ANamedRendererWinsWithoutAsking) {
    test_support::TempDir dir;
    CountedQuestion q(dir.str() + "/renderer-answer");
    // The kept answer is true, so the two OpenGL names below contradict it and show that the name
    // wins over the file as well. The count stays at the one asking made here.
    ASSERT_TRUE(q.drawsInSoftware());  // kept: draws on the CPU
    const struct {
        const char* forced;
        bool software;
    } cases[] = {{"software", true}, {"opengl", false}, {"opengles2", false}};
    for (const auto& c : cases) {
        q.forced = c.forced;
        EXPECT_EQ(q.drawsInSoftware(), c.software) << c.forced;
    }
    EXPECT_EQ(q.asked, 1);
}

TEST(RendererAnswerTest, AFileThatCannotBeWrittenStillGivesTheAnswer) {
    test_support::TempDir dir;
    // A plain file stands where the path needs a folder, so nothing can be created below it. Each
    // call then asks anew: two calls, two askings.
    const std::string notAFolder = dir.write("plain-file");
    CountedQuestion blocked(notAFolder + "/renderer-answer");
    EXPECT_TRUE(blocked.drawsInSoftware());
    EXPECT_TRUE(blocked.drawsInSoftware());
    EXPECT_EQ(blocked.asked, 2);
    // A folder where the file should be: the rename fails and leaves no temporary file.
    fs::create_directories(dir.path() / "taken" / "renderer-answer");
    CountedQuestion taken((dir.path() / "taken" / "renderer-answer").string());
    EXPECT_TRUE(taken.drawsInSoftware());
    // The one entry is the renderer-answer folder itself; a leftover temporary file would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "taken"), fs::directory_iterator()), 1);
    // Nothing remembered at all when there is no place for the file.
    CountedQuestion nowhere("");
    EXPECT_TRUE(nowhere.drawsInSoftware());
    EXPECT_TRUE(nowhere.drawsInSoftware());
    EXPECT_EQ(nowhere.asked, 2);
}

TEST(RendererAnswerTest, TheFileIsInTheUsersCacheFolder) {
    const struct {
        const char* cacheHome;
        const char* home;
        std::string file;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/hidden-objects/renderer-answer"},
        {"relative/cache", "/home/me", "/home/me/.cache/hidden-objects/renderer-answer"},
        {nullptr, "/home/me", "/home/me/.cache/hidden-objects/renderer-answer"},
        {"", "/home/me", "/home/me/.cache/hidden-objects/renderer-answer"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Both variables are set for one case only and restored at the end of each pass. A
        // relative cache folder counts as none: "relative/cache" with home "/home/me" gives a file
        // under "/home/me/.cache". With neither variable usable the path is empty, which means
        // nothing is remembered.
        ScopedEnv cacheHome("XDG_CACHE_HOME", c.cacheHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(defaultRendererAnswerFile(), c.file) << (c.cacheHome ? c.cacheHome : "(unset)");
    }
}

TEST(RendererAnswerTest, CircumstancesFollowTheEnvironmentAndTheOpenGlLibraries) {
    test_support::TempDir dir;
    const std::string library = dir.write("libGL.so.1", "first build");
    // Puts the temporary folder on the library search path, so the test can replace a library
    // without touching the system's own.
    ScopedEnv libraryPath("LD_LIBRARY_PATH", dir.str().c_str());
    const std::string before = engine::sdl::rendererAnswerCircumstances();
    EXPECT_EQ(engine::sdl::rendererAnswerCircumstances(), before) << "nothing changed, same text";
    {
        ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
        EXPECT_NE(engine::sdl::rendererAnswerCircumstances(), before);
    }
    {
        ScopedEnv display("DISPLAY", ":12345");
        EXPECT_NE(engine::sdl::rendererAnswerCircumstances(), before);
    }
    // Both variables are restored by now, so the text must be the first one again; otherwise the
    // check after the rename could pass for the wrong reason.
    EXPECT_EQ(engine::sdl::rendererAnswerCircumstances(), before);
    // The library replaced as a package upgrade does (a new file renamed over it).
    const std::string replacement = dir.write("libGL.so.1.new", "second build, longer");
    fs::rename(replacement, library);
    EXPECT_NE(engine::sdl::rendererAnswerCircumstances(), before);
    // A new baseline: the text already differs from the first one, so only a comparison with this
    // one shows that the added driver counts.
    const std::string upgraded = engine::sdl::rendererAnswerCircumstances();
    // A driver added to the driver folder.
    dir.write("dri/newcard_dri.so", "driver");
    EXPECT_NE(engine::sdl::rendererAnswerCircumstances(), upgraded);
}

}  // namespace
