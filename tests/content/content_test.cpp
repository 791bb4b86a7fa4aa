// The generated res/ through the engine's own decoders: every file the game names
// loads (pictures, sounds, particle files, the font), and the pictures keep the
// sizes that make the screens work (fair touch targets, a panel that never
// overlaps, puzzle pieces that leave the waiting columns clear, full backgrounds).

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/layout_tables.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sdl/mixer_audio_engine.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "play/placement_table.h"

namespace {

std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    std::ifstream in(HO_ASSET_LIST);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(std::string(HO_RES_ROOT) + "/res"))
            << "no generated res/ under " << HO_RES_ROOT << ": build the 'content' target first";
        names_ = listedNames();
        ASSERT_GT(names_.size(), 1000u) << "could not read " << HO_ASSET_LIST;
        engine::files().clear();
        engine::files().setRoot(HO_RES_ROOT);
        engine::files().addSearchPath("res");
        ASSERT_TRUE(engine::sdl::initDecoders());
        engine::assets().setDecoder(&engine::sdl::decoder());
        engine::assets().clearCache();
        engine::log().setSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::LogLevel_Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        engine::assets().clearCache();
        engine::files().clear();
        engine::log().setSink({});
    }

    engine::Size size(const std::string& name) {
        const engine::PictureInfo info = engine::assets().picture(name);
        EXPECT_TRUE(info.ok) << name << " does not decode";
        return info.size;
    }

    std::vector<std::string> matching(const std::string& pattern) const {
        const std::regex re(pattern);
        std::vector<std::string> out;
        std::copy_if(names_.begin(), names_.end(), std::back_inserter(out),
                     [&](const std::string& n) { return std::regex_match(n, re); });
        return out;
    }

    std::string errors() const {
        std::string all;
        for (const auto& e : errors_) all += e + "\n";
        return all;
    }

    std::vector<std::string> names_;
    std::vector<std::string> errors_;
};

TEST_F(ContentTest, EveryPictureAndTheFontLoad) {
    int pictures = 0;
    for (const auto& name : names_) {
        if (endsWith(name, ".png")) {
            const engine::Size s = size(name);
            EXPECT_GT(s.width, 0.0f) << name;
            ++pictures;
        }
    }
    // 1037 for the game's screens (thirty of them the puzzles' guides), 301 for the
    // sticker album (its button, page, spot and a silhouette of every hidden thing).
    EXPECT_EQ(pictures, 1338);

    const std::optional<std::string> font = engine::assets().fontPath("Marker Felt.ttf");
    ASSERT_TRUE(font.has_value());
    TTF_Font* f = engine::sdl::sdlDecoder().font(*font, 20.0f);
    ASSERT_NE(f, nullptr) << "the font does not open at size 20";
    for (char c : std::string("0123456789:")) {
        EXPECT_TRUE(TTF_GlyphIsProvided(f, static_cast<Uint16>(c))) << "no glyph for '" << c << "'";
    }
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(f, "01:59", &w, &h), 0);
    EXPECT_GT(w, 30);
    EXPECT_GE(h, 18);
    EXPECT_TRUE(errors_.empty()) << errors();
}

TEST_F(ContentTest, EverySoundDecodesAndTheMusicIsLongEnoughToLoop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::MixerAudioEngine audio(4);
    ASSERT_TRUE(audio.open()) << errors();
    for (const auto& name : matching(R"(.*\.mp3)")) {
        if (name == "BackgroundSound.mp3") continue;
        const unsigned id = audio.playEffect(name);
        EXPECT_TRUE(audio.isEffectPlaying(id)) << name << " is silent";
        audio.stopEffect(id);
    }
    audio.playBackgroundMusic("BackgroundSound.mp3", true);
    EXPECT_TRUE(errors_.empty()) << errors();

    const std::optional<std::string> music = engine::files().resolve("BackgroundSound.mp3");
    ASSERT_TRUE(music.has_value());
    Mix_Music* m = Mix_LoadMUS(music->c_str());
    ASSERT_NE(m, nullptr) << Mix_GetError();
    EXPECT_GE(Mix_MusicDuration(m), 30.0);
    Mix_FreeMusic(m);
}

TEST_F(ContentTest, ParticleFilesReadCleanlyAndTheirTexturesLoad) {
    for (const auto& name : matching(R"(.*\.plist)")) {
        const std::optional<std::string> path = engine::files().resolve(name);
        ASSERT_TRUE(path.has_value()) << name;
        engine::ParticleConfig config;
        EXPECT_TRUE(engine::loadParticleConfig(*path, config)) << name;
        ASSERT_FALSE(config.texture.empty()) << name << " names no texture";
        EXPECT_TRUE(engine::assets().picture(config.texture).ok) << config.texture;
        EXPECT_GT(config.duration, 0.0f) << name << " should be a burst, not endless";
    }
    EXPECT_EQ(matching(R"(.*\.plist)").size(), 3u);
    EXPECT_TRUE(errors_.empty()) << "a key of the wrong type or a broken file:\n" << errors();
}

TEST_F(ContentTest, PicturesKeepTheirSizeRules) {
    struct Rule {
        const char* pattern;
        const char* what;
        bool (*holds)(engine::Size);
    };
    const Rule rules[] = {
        {R"(HbObject_Item\d+_Number\d+\.png)", "object box at least 48 x 48",
         [](engine::Size s) { return s.width >= 48 && s.height >= 48; }},
        {R"(HbObject_Item\d+_Number\d+\.png)", "object longer side 56..120",
         [](engine::Size s) { const float l = std::max(s.width, s.height); return l >= 56 && l <= 120; }},
        {R"(HbPanel_Item\d+_Number\d+\.png)", "panel picture within 70 x 60",
         [](engine::Size s) { return s.width <= 70 && s.height <= 60; }},
        {R"(Puzzle(Item)?\d+(Part|Shadow)\d+\.png)", "piece at most 240 wide",
         [](engine::Size s) { return s.width <= 240; }},
        {R"(Hb_Background\d+\.png|SplashScreen\.png|MainBG\.png|LevelBG\.png|Pv_Background\.png)",
         "full screen 1024 x 768", [](engine::Size s) { return s.width == 1024 && s.height == 768; }},
    };
    for (const Rule& rule : rules) {
        const std::vector<std::string> names = matching(rule.pattern);
        EXPECT_FALSE(names.empty()) << rule.pattern;
        for (const auto& name : names) {
            const engine::Size s = size(name);
            EXPECT_TRUE(rule.holds(s)) << name << " (" << s.width << " x " << s.height << "): " << rule.what;
        }
    }
    // A loose piece is its placed piece cut tight round what shows (the placed one
    // reaches as far each way from its home), so it is never the larger.
    for (const auto& item : matching(R"(PuzzleItem\d+Part\d+\.png)")) {
        const std::string placed = std::regex_replace(item, std::regex("PuzzleItem"), "Puzzle");
        const engine::Size a = size(item), b = size(placed);
        EXPECT_TRUE(a.width <= b.width + 1 && a.height <= b.height + 1) << item << " is larger than " << placed;
    }
}

// Boxes in design units from a centre and a picture's size.
struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

TEST_F(ContentTest, ButtonsDrawnOnThePopupAndTheMapClearEachOther) {
    const auto at = [&](const std::string& name, float x, float y, float scale = 1.0f) {
        const engine::Size s = size(name);
        return Box{x - s.width * scale / 2, y - s.height * scale / 2, x + s.width * scale / 2,
                   y + s.height * scale / 2};
    };
    // The quit popup's buttons are drawn on its panel, over the two touch boxes.
    const Box popup = at("MainExitPopup.png", 512, 384);
    const Box quit = at("MainScreenExit.png", 426, 330), keep = at("MainScreenKeepPlay.png", 599, 330);
    EXPECT_TRUE(quit.inside(popup));
    EXPECT_TRUE(keep.inside(popup));
    EXPECT_FALSE(quit.overlaps(keep));
    // Grown to 1.3 it still fits the window.
    EXPECT_LE((popup.x1 - popup.x0) * 1.3f, 1024.0f);
    EXPECT_LE((popup.y1 - popup.y0) * 1.3f, 768.0f);

    // Main menu buttons, and each popup's buttons, at their places.
    const std::vector<std::vector<Box>> screens = {
        {at("Hb_Play.png", 767, 255), at("Hb_Share.png", 568.5, 163.5), at("Hb_SoundOn.png", 771.5, 71),
         at("Hb_RateUs.png", 956.5, 156.5), at("MainTitle.png", 776, 542.5), at("MainChar.png", 340.5, 383)},
        {at("Hb_Replay.png", 326.5, 270.5), at("Hb_MEnu.png", 694.5, 271.5), at("Hb_Play.png", 505.5, 406.5)},
        {at("Hb_PopupFail.png", 522, 471), at("Hb_Replay.png", 326.5, 270.5), at("Hb_MEnu.png", 694.5, 271.5)},
        {at("Hb_PopupReady.png", 518, 406.5), at("Hb_MEnu.png", 314, 257), at("Hb_Play.png", 698.5, 258, 0.5f)},
        {at("Hb_PopupCompete.png", 522, 471), at("Hb_MEnu.png", 694.5, 271.5), at("Hb_Replay.png", 522.5, 271.5),
         at("Hb_Home.png", 350.5, 271.5)},
    };
    for (size_t k = 0; k < screens.size(); ++k) {
        for (size_t i = 0; i < screens[k].size(); ++i) {
            for (size_t j = i + 1; j < screens[k].size(); ++j) {
                EXPECT_FALSE(screens[k][i].overlaps(screens[k][j])) << "screen " << k << ": " << i << " and " << j;
            }
        }
    }
    // Map pages leave the arrows and the home button outside them.
    const Box next = at("LevelNext.png", 943.5, 404.5), prev = at("LevelNext.png", 96.5, 398),
              home = at("Hb_Home.png", 68.5, 606.5);
    for (const auto& page : matching(R"(Level_Select\d+\.png)")) {
        const Box p = at(page, 512, 384);
        EXPECT_FALSE(p.overlaps(next) || p.overlaps(prev) || p.overlaps(home)) << page;
        EXPECT_TRUE(p.inside(Box{0, 0, 1024, 768})) << page;
    }
    // The five panel slots never overlap, whatever picture stands in them.
    const float slots[] = {363, 446, 525, 612.5, 694.5};
    float widest = 0;
    for (const auto& name : matching(R"(HbPanel_Item\d+_Number\d+\.png)")) widest = std::max(widest, size(name).width);
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(widest, slots[i + 1] - slots[i]) << "slots " << i + 1 << ", " << i + 2;
}

// Opaque pixels (alpha above 32) of a picture, decoded by the engine, centred at a
// design point; rows run downwards from the window's top.
struct Placed {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> opaque;
    int count = 0;
    bool at(int x, int y) const {
        const int u = x - left, v = y - top;
        return u >= 0 && v >= 0 && u < width && v < height && opaque[static_cast<size_t>(v * width + u)];
    }
};

Placed placeAt(const std::string& name, float x, float y) {
    Placed p;
    const std::optional<std::string> path = engine::files().resolve(name);
    if (!path) return p;
    SDL_Surface* s = engine::sdl::sdlDecoder().surface(*path);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    p.left = static_cast<int>(std::floor(x - s->w / 2.0f));
    p.top = static_cast<int>(std::floor(768.0f - y - s->h / 2.0f));
    p.opaque.resize(static_cast<size_t>(s->w * s->h));
    const auto* rows = static_cast<const unsigned char*>(s->pixels);
    for (int v = 0; v < s->h; ++v) {
        for (int u = 0; u < s->w; ++u) {
            const bool on = rows[v * s->pitch + u * 4 + 3] > 32;  // RGBA32: alpha is the fourth byte
            p.opaque[static_cast<size_t>(v * s->w + u)] = on;
            p.count += on ? 1 : 0;
        }
    }
    return p;
}

int overlap(const Placed& a, const Placed& b) {
    int both = 0;
    for (int v = 0; v < a.height; ++v) {
        for (int u = 0; u < a.width; ++u) {
            if (a.opaque[static_cast<size_t>(v * a.width + u)] && b.at(a.left + u, a.top + v)) ++both;
        }
    }
    return both;
}

struct Point {
    float x, y;
};

// Loose pieces wait in two columns beside the picture, drawn at scale 1 on the
// 1024 x 768 window: each stays inside the window with a margin, and the pieces of
// one column do not lie on each other.
TEST_F(ContentTest, LoosePiecesStayOnScreenAndApartAtTheirWaitingPlaces) {
    struct WaitingSet {
        const char* what;
        std::vector<int> puzzles;
        std::vector<Point> places;
    };
    std::vector<int> odd, even, quad;
    for (int p = 1; p <= layout::kLevelCount; ++p)
        (layout::kPieceHomes[static_cast<std::size_t>(p - 1)].count == 4 ? quad : p % 2 ? odd : even).push_back(p);
    const WaitingSet sets[] = {
        {"odd puzzles 1..23", odd, {{121, 553.5f}, {113, 243.5f}, {910.5f, 611}, {917.5f, 387.5f}, {908, 189}}},
        {"even puzzles 2..24", even, {{118.5f, 596.5f}, {103.5f, 396}, {905.5f, 588}, {113.5f, 208.5f}, {915.5f, 289.5f}}},
        {"puzzles 25..30", quad, {{122.5f, 596}, {909.5f, 262}, {907, 572}, {101.5f, 285.5f}}},
    };
    constexpr float kMargin = 6;
    constexpr float kMostOverlap = 0.02f;  // of the smaller piece's opaque pixels
    for (const WaitingSet& set : sets) {
        SCOPED_TRACE(set.what);
        for (int p : set.puzzles) {
            std::vector<Placed> shown;
            for (size_t i = 0; i < set.places.size(); ++i) {
                const std::string name = "PuzzleItem" + std::to_string(p) + "Part" + std::to_string(i + 1) + ".png";
                const Point at = set.places[i];
                const engine::Size s = size(name);
                EXPECT_GE(at.x - s.width / 2, kMargin) << name << " leaves the window on the left";
                EXPECT_LE(at.x + s.width / 2, 1024 - kMargin) << name << " leaves the window on the right";
                EXPECT_GE(at.y - s.height / 2, kMargin) << name << " leaves the window at the bottom";
                EXPECT_LE(at.y + s.height / 2, 768 - kMargin) << name << " leaves the window at the top";
                shown.push_back(placeAt(name, at.x, at.y));
                EXPECT_GT(shown.back().count, 0) << name << " shows nothing";
            }
            for (size_t a = 0; a < shown.size(); ++a) {
                for (size_t b = a + 1; b < shown.size(); ++b) {
                    if ((set.places[a].x < 512) != (set.places[b].x < 512)) continue;
                    const int both = overlap(shown[a], shown[b]);
                    EXPECT_LE(both, kMostOverlap * std::min(shown[a].count, shown[b].count))
                        << "puzzle " << p << ": loose pieces " << a + 1 << " and " << b + 1 << " overlap by " << both
                        << " px";
                }
            }
        }
    }
    EXPECT_TRUE(errors_.empty()) << errors();
}

// Lowest and highest opaque rows of a placed picture, in design y (up).
struct Rows {
    float low = 0, high = 0;
    int left = 0, right = 0;  // window columns, right exclusive
    bool any = false;
};

Rows opaqueRows(const Placed& p) {
    Rows r;
    int top = p.height, bottom = -1, left = p.width, right = -1;
    for (int v = 0; v < p.height; ++v) {
        for (int u = 0; u < p.width; ++u) {
            if (!p.opaque[static_cast<size_t>(v * p.width + u)]) continue;
            top = std::min(top, v), bottom = std::max(bottom, v);
            left = std::min(left, u), right = std::max(right, u);
        }
    }
    if (bottom < 0) return r;
    r.any = true;
    r.high = 768.0f - static_cast<float>(p.top + top);
    r.low = 768.0f - static_cast<float>(p.top + bottom + 1);
    r.left = p.left + left;
    r.right = p.left + right + 1;
    return r;
}

// Hidden objects are drawn at their places at scale 1 on the 1024 x 768 window, over
// the background and under the top bar: what shows of each stays inside the window,
// below the top bar's lower edge and above the score panel, so none is cut off or
// hidden under a bar, whatever its place. Its picture is its touch box, so that box
// covers all of it.
TEST_F(ContentTest, HiddenObjectsShowWholeBetweenTheBars) {
    constexpr float kMargin = 3;
    const Rows bar = opaqueRows(placeAt("Hb_BottomPanel.png", 518, 721.5f));
    const Rows panel = opaqueRows(placeAt("Hb_ScorePanel.png", 512, 47.5f));
    ASSERT_TRUE(bar.any && panel.any);
    for (int level = 1; level <= kLevelCount; ++level) {
        const std::span<const engine::Vec2> row = placementRow(level);
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string name =
                "HbObject_Item" + std::to_string(level) + "_Number" + std::to_string(i + 1) + ".png";
            const Rows shown = opaqueRows(placeAt(name, row[i].x, row[i].y));
            ASSERT_TRUE(shown.any) << name << " shows nothing";
            const std::string where = name + " at (" + std::to_string(row[i].x) + ", " + std::to_string(row[i].y) + ")";
            EXPECT_GE(shown.left, kMargin) << where << " runs past the window's left side";
            EXPECT_LE(shown.right, 1024 - kMargin) << where << " runs past the window's right side";
            EXPECT_LE(shown.high, bar.low - kMargin) << where << " reaches under the top bar";
            EXPECT_GE(shown.low, panel.high + kMargin) << where << " reaches under the score panel";
        }
    }
}

// A decoded picture's RGBA pixels, rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
};

Pixels pixelsOf(const std::string& name) {
    Pixels p;
    const std::optional<std::string> path = engine::files().resolve(name);
    if (!path) return p;
    SDL_Surface* s = engine::sdl::sdlDecoder().surface(*path);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(static_cast<size_t>(s->w * s->h * 4));
    const auto* rows = static_cast<const unsigned char*>(s->pixels);
    for (int v = 0; v < s->h; ++v) std::copy_n(rows + v * s->pitch, s->w * 4, &p.rgba[static_cast<size_t>(v * s->w * 4)]);
    return p;
}

// Each hidden object, drawn over its level's background, stands out from the scene
// under it: the mean colour difference between its opaque pixels and the background
// pixels they cover is at least the floor (a pale trowel on pale clover, the weakest
// object of the earlier art, measured about 30). And no hidden object lies on an
// earlier one, so none is covered.
TEST_F(ContentTest, HiddenObjectsStandOutFromTheSceneAndLieApart) {
    constexpr float kContrastFloor = 33.0f;
    constexpr float kMostCovered = 0.02f;  // of an object's opaque pixels
    for (int level = 1; level <= kLevelCount; ++level) {
        const Pixels bg = pixelsOf("Hb_Background" + std::to_string(level) + ".png");
        ASSERT_EQ(bg.width, 1024);
        const std::span<const engine::Vec2> row = placementRow(level);
        std::vector<Placed> shown;
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string name =
                "HbObject_Item" + std::to_string(level) + "_Number" + std::to_string(i + 1) + ".png";
            const Pixels obj = pixelsOf(name);
            const int left = static_cast<int>(std::floor(row[i].x - obj.width / 2.0f));
            const int top = static_cast<int>(std::floor(768.0f - row[i].y - obj.height / 2.0f));
            double sum = 0;
            int n = 0;
            for (int v = 0; v < obj.height; ++v) {
                for (int u = 0; u < obj.width; ++u) {
                    const unsigned char* o = obj.at(u, v);
                    const int x = left + u, y = top + v;
                    if (o[3] <= 128 || x < 0 || y < 0 || x >= bg.width || y >= bg.height) continue;
                    const unsigned char* b = bg.at(x, y);
                    sum += (std::abs(o[0] - b[0]) + std::abs(o[1] - b[1]) + std::abs(o[2] - b[2])) / 3.0;
                    ++n;
                }
            }
            ASSERT_GT(n, 0) << name << " shows nothing";
            EXPECT_GE(sum / n, kContrastFloor) << name << " hardly stands out from the scene under it";
            shown.push_back(placeAt(name, row[i].x, row[i].y));
        }
        for (size_t a = 0; a < shown.size(); ++a) {
            for (size_t b = a + 1; b < shown.size(); ++b) {
                EXPECT_LE(overlap(shown[a], shown[b]), kMostCovered * shown[a].count)
                    << "level " << level << ": hidden object " << b + 1 << " lies on object " << a + 1;
            }
        }
    }
}

// No two levels share a background: their pictures, averaged down to 64 x 48, differ
// by a mean colour difference of at least 10 (one scene reused gives about 0).
TEST_F(ContentTest, EveryLevelHasABackgroundOfItsOwn) {
    constexpr int kW = 64, kH = 48;
    std::vector<std::vector<double>> small;
    for (int level = 1; level <= kLevelCount; ++level) {
        const Pixels bg = pixelsOf("Hb_Background" + std::to_string(level) + ".png");
        ASSERT_EQ(bg.width, 1024);
        std::vector<double> cells(kW * kH * 3, 0.0);
        for (int y = 0; y < bg.height; ++y) {
            for (int x = 0; x < bg.width; ++x) {
                const unsigned char* p = bg.at(x, y);
                const int c = ((y * kH / bg.height) * kW + x * kW / bg.width) * 3;
                for (int k = 0; k < 3; ++k) cells[static_cast<size_t>(c + k)] += p[k] / 256.0;
            }
        }
        small.push_back(std::move(cells));
    }
    for (size_t a = 0; a < small.size(); ++a) {
        for (size_t b = a + 1; b < small.size(); ++b) {
            double diff = 0;
            for (size_t k = 0; k < small[a].size(); ++k) diff += std::abs(small[a][k] - small[b][k]);
            diff /= static_cast<double>(small[a].size());
            EXPECT_GE(diff, 10.0) << "levels " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
}

// res/SOURCES.tsv names the drawing behind every hidden object, panel picture and
// puzzle piece: a vector drawing or a cartoon stamp, never a photograph (Tux Paint's
// other PNG stamps), and nothing frightening; a drawing made for the game itself is
// listed under the game's name, and every row says what was changed in its drawings.
TEST_F(ContentTest, SourcesNameADrawingForEveryPictureOfTheBook) {
    const std::optional<std::string> path = engine::files().resolve("SOURCES.tsv");
    ASSERT_TRUE(path.has_value()) << "no SOURCES.tsv";
    std::ifstream in(*path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "file\tpackage\tsource\tlicence\tchanges");
    std::map<std::string, std::vector<std::string>> drawn;  // file -> its drawings
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cols.push_back(line.substr(from, tab - from));
        cols.push_back(line.substr(from));
        ASSERT_EQ(cols.size(), 5u) << line;
        EXPECT_FALSE(cols[3].empty()) << cols[0] << " has no licence";
        EXPECT_FALSE(cols[4].empty()) << cols[0] << " does not say what was changed";
        if (cols[1] != "openclipart-svg" && cols[1] != "tuxpaint-stamps-default" && cols[1] != "hidden-objects")
            continue;
        std::string src;
        for (std::istringstream words(cols[2]); words >> src;) drawn[cols[0]].push_back(src);
    }
    const std::regex book(R"((HbObject_Item|HbPanel_Item|Puzzle(Item)?)\d+(_Number|Part)\d+\.png)");
    const std::regex photo(R"(.*/tuxpaint/stamps/(?!.*/cartoon/).*\.png)");
    const std::regex frightening(R"(.*(spider|wasp|hornet|bat_|_bat|skull|snake|shark|gun|sword|knife|grenade|bullet|syringe).*)",
                                 std::regex::icase);
    int checked = 0;
    for (const auto& name : names_) {
        if (!std::regex_match(name, book)) continue;
        ++checked;
        const auto it = drawn.find(name);
        ASSERT_TRUE(it != drawn.end()) << name << " is not listed with the drawing it is made from";
        for (const auto& src : it->second) {
            EXPECT_TRUE(endsWith(src, ".svg") || !std::regex_match(src, photo)) << name << ": " << src << " is a photograph";
            EXPECT_FALSE(std::regex_match(src.substr(src.rfind('/') + 1), frightening)) << name << ": " << src;
        }
    }
    EXPECT_GT(checked, 600);
}

// The found burst plays on the score label (255, 30.5) at the play scene's particle
// scale (1.5 at 1024 x 768). Followed along the slowest, flattest and fastest-growing
// paths its file allows, a berry is never more than a speck while it is over the
// score digits (a box of about 52 x 28 round the label), so the score stays readable.
TEST_F(ContentTest, FoundBurstFliesClearOfTheScoreDigits) {
    const std::optional<std::string> path = engine::files().resolve("fruit.plist");
    ASSERT_TRUE(path.has_value());
    engine::ParticleConfig c;
    ASSERT_TRUE(engine::loadParticleConfig(*path, c));
    constexpr float kScale = 1.5f, kHalfW = 26.0f, kHalfH = 14.0f, kSpeck = 2.0f;
    const float pi = 3.14159265f;
    for (float dirVar : {-1.0f, 0.0f, 1.0f}) {
        for (float speedVar : {-1.0f, 1.0f}) {
            for (float lifeVar : {-1.0f, 1.0f}) {
                const float dir = (c.direction + c.directionVar * dirVar) * pi / 180.0f;
                const float speed = c.speed + c.speedVar * speedVar;
                const float life = c.life + c.lifeVar * lifeVar;
                const float start = c.sizeStart + std::abs(c.sizeStartVar);
                const float end = (c.sizeEnd < 0 ? c.sizeStart : c.sizeEnd) + std::abs(c.sizeEndVar);
                for (float t = 0; t <= life; t += 0.005f) {
                    const float x = (speed * std::cos(dir) * t + 0.5f * c.gravityX * t * t) * kScale;
                    const float y = (speed * std::sin(dir) * t + 0.5f * c.gravityY * t * t) * kScale;
                    const float half = (start + (end - start) * t / life) / 2.0f * kScale;
                    const bool over = std::abs(x) < kHalfW + half && std::abs(y) < kHalfH + half;
                    EXPECT_FALSE(over && half > kSpeck)
                        << "a berry " << 2 * half << " px wide lies on the score at t = " << t << " s";
                }
            }
        }
    }
}

// The hint plays on the hinted object at the play scene's scale (1.5 at 1024 x 768):
// an additive burst of soft rings whose texture is clear in the middle, so that the
// first rings stand round an object of the usual size instead of covering it.
TEST_F(ContentTest, HintGlowRingsTheObjectAndLeavesItInSight) {
    const std::optional<std::string> path = engine::files().resolve("hint.plist");
    ASSERT_TRUE(path.has_value());
    engine::ParticleConfig config;
    ASSERT_TRUE(engine::loadParticleConfig(*path, config));
    EXPECT_TRUE(config.additive) << "a blended glow paints over the object";
    const float shown = config.duration + config.life + config.lifeVar;
    EXPECT_GE(shown, 1.5f);
    EXPECT_LE(shown, 2.5f);
    EXPECT_LE(std::abs(config.spreadX) + std::abs(config.speed), 10.0f) << "rings wander off the object";

    const Placed tex = placeAt(config.texture, 0, 0);
    ASSERT_GT(tex.count, 0) << config.texture << " shows nothing";
    // Nearest opaque texel to the middle, as a share of the texture's width.
    const float cx = tex.width / 2.0f, cy = tex.height / 2.0f;
    float nearest = 1e9f;
    for (int v = 0; v < tex.height; ++v) {
        for (int u = 0; u < tex.width; ++u) {
            if (tex.opaque[static_cast<size_t>(v * tex.width + u)])
                nearest = std::min(nearest, std::hypot(u + 0.5f - cx, v + 0.5f - cy));
        }
    }
    const float clearShare = nearest / static_cast<float>(tex.width);
    EXPECT_GE(clearShare, 0.3f) << config.texture << " is opaque near its middle";
    constexpr float kScale = 1.5f;
    const float clearRadius = clearShare * (config.sizeStart - std::abs(config.sizeStartVar)) * kScale;
    EXPECT_GE(clearRadius, 45.0f) << "the first rings cover the middle of the object";
    EXPECT_LE(std::max(config.sizeStart, config.sizeEnd) * kScale, 300.0f) << "the rings grow far off the object";
    EXPECT_TRUE(errors_.empty()) << errors();
}

}  // namespace
