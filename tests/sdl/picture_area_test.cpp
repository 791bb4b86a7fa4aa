// Where a touch lands when the picture does not fill the output: full screen's bars.
#include <gtest/gtest.h>

#include <optional>

#include "host/picture_area.h"

namespace {

TEST(PictureArea, FullScreenIsTheLargestCentred4By3PartAndAWindowIsWhole) {
    struct Case {
        int width, height;
        bool full;
        PictureArea want;
    };
    for (const Case& c : {Case{1280, 1024, true, {0, 32, 1280, 960}},   // bars above and below
                          Case{1920, 1080, true, {240, 0, 1440, 1080}},  // bars left and right
                          Case{1024, 768, true, {0, 0, 1024, 768}},      // no bars
                          Case{1280, 800, false, {0, 0, 1280, 800}}}) {  // a window keeps its surface
        const PictureArea got = PictureArea::of(c.width, c.height, c.full);
        EXPECT_EQ(got.x, c.want.x) << c.width << "x" << c.height;
        EXPECT_EQ(got.y, c.want.y) << c.width << "x" << c.height;
        EXPECT_EQ(got.width, c.want.width) << c.width << "x" << c.height;
        EXPECT_EQ(got.height, c.want.height) << c.width << "x" << c.height;
    }
}

TEST(PictureArea, ATouchStartingOnABarReachesNothing) {
    const PictureArea full = PictureArea::of(1920, 1080, true);  // picture from x 240 to 1680
    struct Case {
        engine::Vec2 at;
        std::optional<engine::Vec2> want;
    };
    for (const Case& c : {Case{{100, 500}, std::nullopt},           // the left bar
                          Case{{239, 500}, std::nullopt},           // its last column
                          Case{{1680, 10}, std::nullopt},           // the right bar's first column
                          Case{{240, 0}, engine::Vec2{0, 0}},       // the picture's corner
                          Case{{960, 540}, engine::Vec2{720, 540}},  // its middle
                          Case{{1679, 1079}, engine::Vec2{1439, 1079}}}) {
        const std::optional<engine::Vec2> got = full.startAt(c.at);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.at.x << "," << c.at.y;
        if (got) {
            EXPECT_FLOAT_EQ(got->x, c.want->x);
            EXPECT_FLOAT_EQ(got->y, c.want->y);
        }
    }
}

TEST(PictureArea, ADragThatSlidesOntoABarStaysOnThePicturesEdge) {
    const PictureArea full = PictureArea::of(1280, 1024, true);  // picture from y 32 to 992
    struct Case {
        engine::Vec2 at, want;
    };
    for (const Case& c : {Case{{640, 500}, {640, 468}},   // still on the picture
                          Case{{640, 5}, {640, 0}},       // onto the top bar
                          Case{{-30, 1020}, {0, 959}},    // past the screen's corner, onto the bottom bar
                          Case{{1300, 600}, {1279, 568}}}) {
        const engine::Vec2 got = full.follow(c.at);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
