// Pictures made to exhaust memory, put where the game's first picture (the splash) is:
// each is one error line and a placeholder, and the game's peak memory stays far below
// what the file claims.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/reliability/game_process.h"
#include "tests/reliability/scratch_dir.h"
#include "tests/support/png_claim.h"

namespace {

namespace fs = std::filesystem;

// In kilobytes, the unit of the measured peak: 300 * 1024 = 307200, or 300 MB for the whole game
// process.
constexpr long kPeakLimitKilobytes = 300 * 1024;

struct Bomb {
    const char* name;
    // Writes the picture to the path it is given; the directory must already exist.
    std::function<void(const fs::path&)> make;
};

void write(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a caller goes on to resize it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// At four bytes a pixel, 60000 x 60000 would need 14.4 GB and 40000 x 20000 would need 3.2 GB, so
// decoding either in full would go far past the limit.
TEST(PictureBombTest, EachIsOneErrorAPlaceholderAndLittleMemory) {
    const Bomb bombs[] = {
        {"header claims 60000 x 60000",
         [](const fs::path& p) { write(p, test_support::pngClaiming(60000, 60000)); }},
        {"header claims 40000 x 20000",
         [](const fs::path& p) { write(p, test_support::pngClaiming(40000, 20000)); }},
        {"header claims 8193 x 8193",
         [](const fs::path& p) { write(p, test_support::pngClaiming(8193, 8193)); }},
        {"small picture in a 100 GB sparse file",
         [](const fs::path& p) {
             write(p, test_support::pngClaiming(4, 4));
             // The header claims a harmless 4 x 4, so here it is the file's length that matters.
             // Growing the file adds zeros at the end, which take no disk space where sparse files
             // are supported.
             fs::resize_file(p, 100ull << 30);
         }},
    };
    for (const Bomb& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        reliability::ScratchDir work;
        const fs::path res = work.path() / "assets" / "res";
        fs::create_directories(res);
        fs::create_directories(work.path() / "data");
        bomb.make(res / "SplashScreen.png");
        // Two frames are run before the shot, which the test then looks for as splash.png in the
        // work directory.
        const std::string script = reliability::writeScript(work.str(), "run.txt", "frames 2\nshot splash\n");
        const reliability::GameRun run =
            reliability::runGame(script, (work.path() / "data").string(), (work.path() / "assets").string(), work.str());
        // Stops the whole test on a failed run, since the checks below read what the run left
        // behind.
        ASSERT_EQ(run.status, 0) << run.errors;
        int named = 0;
        for (const std::string& line : run.events("error"))
            if (line.find("SplashScreen.png") != std::string::npos) ++named;
        EXPECT_EQ(named, 1) << "one error line for the picture";
        EXPECT_TRUE(fs::exists(work.path() / "splash.png")) << "the frame is drawn, with a placeholder";
        std::printf("[ figures  ] %s: peak memory %ld MB\n", bomb.name, run.peakKilobytes / 1024);
        EXPECT_LT(run.peakKilobytes, kPeakLimitKilobytes);
    }
}

}  // namespace
