// tests/scripts/level1.txt in a 2048 x 1536 window: the double-density pictures (PNG or
// WebP) change which files are drawn, never a size, place, touch or score of the game.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;

std::string level1Trace(const fs::path& assets, const test_support::TempDir& dir) {
    const test_support::ProcessRun p = test_support::runExecutable(
        {"--headless", "--window", "2048x1536", "--script", (fs::path(HO_SCRIPTS) / "level1.txt").string(),
         "--assets", assets.string(), "--data-dir", (dir.path() / "data").string(), "--shots",
         (dir.path() / "shots").string()},
        "", dir);
    EXPECT_EQ(p.status, 0) << p.err;
    return p.out;
}

// The trace with each path in the folder written as the ordinary file's: the folder
// left out, and a WebP copy named by the PNG it stands for.
std::string asOrdinaryPaths(std::string text, const std::string& folder) {
    const std::string key = "\"path\":\"" + folder;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        text.erase(at + key.size() - folder.size(), folder.size());
        const std::size_t end = text.find('"', at + key.size() - folder.size());
        if (end != std::string::npos && end >= 5 && text.compare(end - 5, 5, ".webp") == 0)
            text.replace(end - 5, 5, ".png");
        at = end;
    }
    return text;
}

TEST(SharpPicturesScriptTest, Level1At2048GivesTheSameTraceWithAndWithoutThe2xFolder) {
    if (!fs::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no runner at " << HO_EXECUTABLE;
    const fs::path res = fs::path(HO_RES_ROOT) / "res";
    ASSERT_TRUE(fs::is_directory(res / "2x")) << res;
    // The same res/ with everything but the 2x folder, linked.
    test_support::TempDir plain;
    fs::create_directories(plain.path() / "res");
    for (const fs::directory_entry& e : fs::directory_iterator(res))
        if (e.path().filename() != "2x") fs::create_symlink(e.path(), plain.path() / "res" / e.path().filename());

    test_support::TempDir sharpRun, plainRun;
    const std::string sharp = level1Trace(HO_RES_ROOT, sharpRun);
    const std::string ordinary = level1Trace(plain.path(), plainRun);
    ASSERT_NE(sharp.find("\"path\":\"2x/HbObject_Item1_Number1.png\""), std::string::npos);
    ASSERT_NE(sharp.find("\"path\":\"2x/HbPanel_Item1_Number1.png\""), std::string::npos);
    ASSERT_NE(sharp.find("\"path\":\"2x/Hb_Background1.webp\""), std::string::npos);
    EXPECT_EQ(ordinary.find("2x/"), std::string::npos);
    // Every box, place, scale, touch and score alike; only the files' folder (and a
    // WebP copy's extension) differs.
    EXPECT_EQ(asOrdinaryPaths(sharp, "2x/"), ordinary);
}

}  // namespace
