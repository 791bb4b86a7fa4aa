// The cache of large blocks SDL's allocations go through: what it hands back, what it
// keeps, and how little it holds on to.

#include "engine/sdl/sdl_block_reuse.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::sdl::LargeBlockCache;

constexpr std::size_t kMin = 1000;
constexpr std::size_t kMax = 10000;
constexpr std::size_t kMaxBlocks = 3;

void* block(std::size_t bytes) { return std::malloc(bytes); }

TEST(LargeBlockCache, HandsBackAKeptBlockOnlyToARequestOfAboutItsSize) {
    struct Case {
        std::size_t kept;
        std::size_t asked;
        bool handedBack;
        bool stillKept;  // when not handed back
    };
    const Case cases[] = {
        {4000, 4000, true, false},   // the same copy next frame
        {4000, 3600, true, false},   // within an eighth
        {4000, 3500, false, true},   // would hold far more than asked
        {4000, 4001, false, false},  // too small: the copy grew, so the old block goes
        {4000, 9000, false, true},   // under half of it: some other picture's
        {4000, 900, false, true},    // small requests never come from the cache
    };
    for (const Case& c : cases) {
        LargeBlockCache cache(kMin, kMax, kMaxBlocks);
        void* b = block(c.kept);
        ASSERT_TRUE(cache.keep(b, c.kept));
        void* got = cache.take(c.asked);
        EXPECT_EQ(got == b, c.handedBack) << c.kept << " kept, " << c.asked << " asked";
        if (got) {
            EXPECT_EQ(cache.keptBlocks(), 0u);
            EXPECT_EQ(cache.keptBytes(), 0u);
            std::free(got);
        } else {
            EXPECT_EQ(cache.keptBytes(), c.stillKept ? c.kept : 0u) << c.kept << " kept, " << c.asked << " asked";
        }
    }
}

TEST(LargeBlockCache, KeepsNeitherSmallNorHugeBlocks) {
    LargeBlockCache cache(kMin, kMax, kMaxBlocks);
    void* small = block(kMin - 1);
    void* huge = block(kMax + 1);
    EXPECT_FALSE(cache.keep(small, kMin - 1));
    EXPECT_FALSE(cache.keep(huge, kMax + 1));
    EXPECT_FALSE(cache.keep(nullptr, 5000));
    EXPECT_EQ(cache.keptBlocks(), 0u);
    std::free(small);
    std::free(huge);
}

TEST(LargeBlockCache, StaysWithinItsBytesAndBlocksFreeingTheOldestFirst) {
    LargeBlockCache cache(kMin, kMax, kMaxBlocks);
    void* oldest = block(4000);
    ASSERT_TRUE(cache.keep(oldest, 4000));
    ASSERT_TRUE(cache.keep(block(3000), 3000));
    ASSERT_TRUE(cache.keep(block(2000), 2000));
    // A fourth block: the oldest goes (block count).
    ASSERT_TRUE(cache.keep(block(1500), 1500));
    EXPECT_EQ(cache.keptBlocks(), 3u);
    EXPECT_EQ(cache.keptBytes(), 6500u);
    EXPECT_EQ(cache.take(9000), nullptr);
    // 8000 more bytes would pass 10000: the 3000 and 2000 blocks go, the 1500 one stays.
    ASSERT_TRUE(cache.keep(block(8000), 8000));
    EXPECT_EQ(cache.keptBlocks(), 2u);
    EXPECT_EQ(cache.keptBytes(), 9500u);
    EXPECT_EQ(cache.take(5000), nullptr);
    void* again = cache.take(1500);
    EXPECT_NE(again, nullptr);
    std::free(again);
}

// A popup growing in asks each frame for a little more than the frame before: the
// block it outgrew is freed at once instead of being held for two frames, and the
// other picture's block stays.
TEST(LargeBlockCache, ABlockOutgrownByTheSameCopyIsFreedAtOnce) {
    LargeBlockCache cache(kMin, kMax, kMaxBlocks);
    ASSERT_TRUE(cache.keep(block(1500), 1500));
    ASSERT_TRUE(cache.keep(block(4000), 4000));
    cache.frameEnded();
    EXPECT_EQ(cache.take(4400), nullptr);
    EXPECT_EQ(cache.keptBlocks(), 1u);
    EXPECT_EQ(cache.keptBytes(), 1500u);
    cache.release();
}

TEST(LargeBlockCache, ForgetsBlocksNotAskedForWithinTwoFramesAndEmptiesOnRelease) {
    LargeBlockCache cache(kMin, kMax, kMaxBlocks);
    ASSERT_TRUE(cache.keep(block(4000), 4000));
    cache.frameEnded();
    // Freed in the frame before, taken again in this one: the copy of every frame.
    EXPECT_EQ(cache.keptBlocks(), 1u);
    ASSERT_TRUE(cache.keep(block(2000), 2000));
    cache.frameEnded();
    EXPECT_EQ(cache.keptBlocks(), 1u);
    EXPECT_EQ(cache.keptBytes(), 2000u);
    cache.release();
    EXPECT_EQ(cache.keptBlocks(), 0u);
    EXPECT_EQ(cache.keptBytes(), 0u);
}

}  // namespace
