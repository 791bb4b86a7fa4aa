// The sticker album: what the store's "Album<level>" values read as, what a find and
// the grown-ups' reset write, and the album screen's pages, taps, swipes and ways out.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/album_layout.h"
#include "album/album_screen.h"
#include "app/album.h"
#include "app/globals.h"
#include "app/language.h"
#include "app/settings.h"
#include "engine/content_arrival.h"
#include "engine/headless/recording_audio_engine.h"
#include "engine/services.h"
#include "menu/main_screen.h"
#include "tests/levelmap/map_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::boxCentreOnCanvas;
using test_support::GameHarness;

// The store's writes of a trace, as "Key=value" and "flush".
std::vector<std::string> storeWrites(const engine::headless::Trace& trace) {
    std::vector<std::string> writes;
    // Any event other than a set is listed by its bare op, so a test that compares the whole list
    // also notices a store call it did not expect.
    for (const auto& e : trace.ofKind("store"))
        writes.push_back(e.text("op") == "set" ? e.text("key") + "=" + e.text("value") : e.text("op"));
    return writes;
}

// The files of the effect calls from index "from" on, in call order. The index counts audio calls
// of all kinds, not effects, so take it from audioCallCount() just before the action under test.
std::vector<std::string> effectFiles(std::size_t from = 0) {
    using Op = engine::headless::RecordingAudioEngine::Op;
    // A cast to a reference throws std::bad_cast when another audio engine is installed, so a
    // wrong set-up fails the test instead of reading as silence.
    const auto& calls = dynamic_cast<engine::headless::RecordingAudioEngine&>(engine::audio()).calls();
    std::vector<std::string> files;
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].op == Op::Op_Effect) files.push_back(calls[i].file);
    return files;
}

// Counts calls of every kind: the same number before and after an action means that it made no
// audio call at all, not merely that it played no effect.
std::size_t audioCallCount() {
    return dynamic_cast<engine::headless::RecordingAudioEngine&>(engine::audio()).calls().size();
}

// One stored value and the mask it must read as. Thing n owns bit n - 1, so 5 (binary 101) is
// things 1 and 3. An empty "stored" leaves the key unwritten.
struct ReadCase {
    int level;
    std::optional<int> stored;
    unsigned reads;
};

TEST(AlbumValues, DamagedOrOutOfRangeValuesReadAsNothingCollected) {
    const ReadCase cases[] = {
        {1, std::nullopt, 0u},  // never played
        {1, 5, 5u},             // things 1 and 3
        {1, 1023, 1023u},       // all ten
        {1, 1024, 0u},          // a bit past the tenth thing
        {13, 511, 511u},        // all nine of a nine-thing level
        {13, 512, 0u},          // its tenth bit is damage
        {18, 2047, 2047u},      // all eleven
        {2, -1, 0u},            // negative
    };
    for (const ReadCase& c : cases) {
        GameHarness harness;
        if (c.stored) engine::store().setInteger(albumKey(c.level), *c.stored);
        // The -99 only marks "nothing stored" in a failure message; it is never written to the
        // store.
        EXPECT_EQ(collectedStickers(c.level), c.reads) << c.level << " " << c.stored.value_or(-99);
        // A full page has the lowest albumThingCount() bits set: ten things give 1024 - 1 = 1023,
        // nine give 512 - 1 = 511. A damaged value reads as 0 and so never counts as full.
        EXPECT_EQ(albumPageFull(c.level), c.reads != 0 && c.reads == (1u << albumThingCount(c.level)) - 1u);
    }
    GameHarness harness;
    // Just outside the ranges on both sides: levels run from 1 to kAlbumLevels, and the things of
    // level 1 from 1 to 10.
    EXPECT_EQ(collectedStickers(0), 0u);
    EXPECT_EQ(collectedStickers(kAlbumLevels + 1), 0u);
    EXPECT_FALSE(hasSticker(1, 0));
    EXPECT_FALSE(hasSticker(1, 11));
}

TEST(AlbumValues, CollectingAddsExactlyItsBitFlushesAndNeverWritesTwice) {
    GameHarness harness;
    engine::store().setInteger("Album4", 2);
    // Drops the set that prepared the value, so that the list below holds only what
    // collectSticker() wrote.
    harness->trace().clear();
    // Thing 3 owns bit value 4, and thing 2 is already there as 2, so the new value is 2 + 4 = 6.
    // The flush has to come after the set for the find to be kept.
    collectSticker(4, 3);
    EXPECT_EQ(storeWrites(harness->trace()), (std::vector<std::string>{"Album4=6", "flush"}));
    harness->trace().clear();
    // Thing 3 was collected a moment ago and thing 2 was stored at the start. Neither changes the
    // value, so neither a set nor a flush may follow.
    collectSticker(4, 3);
    collectSticker(4, 2);
    collectSticker(4, 11);  // level 4 has ten things
    collectSticker(31, 1);
    EXPECT_TRUE(storeWrites(harness->trace()).empty());
    // A damaged value is replaced by the one thing now known to be found.
    engine::store().setInteger("Album5", -7);
    // The old value must count as empty before the bit is added. Or-ing thing 1 straight into -7
    // would leave -7, whose lowest bit is already set.
    collectSticker(5, 1);
    EXPECT_EQ(engine::store().getInteger("Album5"), 1);
}

TEST(AlbumValues, TheAlbumOpensOnTheLevelPlayedLastOrOnTheHighestPageWithAStickerAfterALaunch) {
    // With a Score of 0, whichLevel is ignored and the highest page with a sticker opens, or page
    // 1 when there is none. With a Score above 0, whichLevel opens if it is in range; 31 is not,
    // so the last case falls back to page 3.
    struct PageCase {
        int score;
        int whichLevel;
        std::vector<int> pagesWithStickers;
        int opens;
    };
    const PageCase cases[] = {
        {0, 1, {}, 1},
        {0, 1, {3, 9}, 9},   // a new launch
        {2, 4, {3, 9}, 4},   // finds made in level 4 in this process
        {2, 31, {3}, 3},     // a level out of range never opens a page
    };
    for (const PageCase& c : cases) {
        // Each case needs an empty store: a sticker left on page 9 by an earlier case would make
        // the last one open 9 instead of 3.
        GameHarness harness;
        Score = c.score;
        WhichLevel = c.whichLevel;
        for (int page : c.pagesWithStickers) engine::store().setInteger(albumKey(page), 1);
        EXPECT_EQ(lastPlayedPage(), c.opens) << c.score << " " << c.whichLevel;
    }
}

TEST(AlbumLayout, EveryPageSpreadsItsThingsOnTheBoardWithoutTouching) {
    for (int count = 1; count <= album_layout::kMostThings; ++count) {
        for (int a = 1; a <= count; ++a) {
            // The place is the centre of the spot, hence half a side in each direction below.
            const engine::Vec2 p = album_layout::thingPlace(count, a);
            // Inside the page, clear of the arrows (x < 150, x > 880) and the theme band.
            EXPECT_GE(p.x - album_layout::kSpotSide / 2, 150.0f) << count << ":" << a;
            EXPECT_LE(p.x + album_layout::kSpotSide / 2, 880.0f) << count << ":" << a;
            EXPECT_GE(p.y - album_layout::kSpotSide / 2, 90.0f) << count << ":" << a;
            EXPECT_LE(p.y + album_layout::kSpotSide / 2, 660.0f) << count << ":" << a;
            // Starting after a checks each pair once and never compares a spot with itself.
            for (int b = a + 1; b <= count; ++b) {
                const engine::Vec2 q = album_layout::thingPlace(count, b);
                // Two upright squares of the same size do not overlap when their centres are at
                // least one side apart on either axis; they need not be apart on both.
                const bool apart = std::abs(p.x - q.x) >= album_layout::kSpotSide ||
                                   std::abs(p.y - q.y) >= album_layout::kSpotSide;
                EXPECT_TRUE(apart) << count << ": " << a << " and " << b;
            }
        }
    }
}

// Shares one harness and the album screen running in it. A test calls open() before it uses
// either, and a later open() replaces both, so sprites taken from the earlier album must not be
// used after it.
class AlbumTest : public ::testing::Test {
protected:
    // Starts the album on "level" with the given pairs of level and mask in the store. Pass false
    // for freshHarness to keep a harness that the test has already prepared, for example with a
    // language; a fresh one would lose that.
    void open(int level, std::vector<std::pair<int, int>> stored = {}, bool freshHarness = true) {
        if (freshHarness) harness = std::make_unique<GameHarness>();
        WhichLevel = level;
        Score = 1;  // a find in this process: the album opens on WhichLevel
        // Stored before the scene is created, so the values are in place when the album first
        // builds its page.
        for (const auto& [l, bits] : stored) engine::store().setInteger(albumKey(l), bits);
        harness->startWith(&AlbumScreen::createScene);
        album = harness->engine().layerAs<AlbumScreen>();
        ASSERT_NE(album, nullptr);
        harness->engine().wait(0.1);
        // Clears what the start itself recorded; the tests can then read the trace as the result
        // of their own taps alone.
        eng().trace().clear();
    }
    engine::headless::HeadlessEngine& eng() { return harness->engine(); }
    // The thing must be on the page: thingSprite() gives null past the last one, and the result is
    // dereferenced here.
    void tapThing(int thing) { eng().tap(boxCentreOnCanvas(*album->thingSprite(thing))); }
    std::string scene() { return eng().runningSceneName(); }

    std::unique_ptr<GameHarness> harness;
    AlbumScreen* album = nullptr;
};

TEST_F(AlbumTest, OpensOnTheLastLevelPlayedWithStickersForFoundThingsAndSilhouettesForTheRest) {
    // Bits 0, 2 and 9 are set, which makes things 1, 3 and 10 the found ones.
    open(7, {{7, 0b1000000101}});
    EXPECT_EQ(album->page(), 7);
    for (int i = 1; i <= 10; ++i) {
        const bool found = i == 1 || i == 3 || i == 10;
        EXPECT_EQ(album->showsSticker(i), found) << i;
        const std::string n = std::to_string(i);
        EXPECT_EQ(album->thingSprite(i)->picture(),
                  found ? "HbObject_Item7_Number" + n + ".png" : "Album_Shadow_Item7_Number" + n + ".png");
        EXPECT_FALSE(album->thingSprite(i)->isPlaceholder()) << i;
    }
    // Level 7 has ten things, so there is no eleventh sprite, not even a hidden one.
    EXPECT_EQ(album->thingSprite(11), nullptr);
}

TEST_F(AlbumTest, AStickerWigglesAndSaysItsNameASilhouetteKnocksAndNothingIsStored) {
    open(2, {{2, 0b10}});
    const std::size_t before = audioCallCount();
    tapThing(2);
    // Checked with no wait after the tap, while the wiggle is still running.
    EXPECT_GT(album->thingSprite(2)->numberOfRunningActions(), 0);
    tapThing(5);
    EXPECT_EQ(album->thingSprite(5)->numberOfRunningActions(), 0);
    // Both taps are in one list, so this also fixes the order and shows that the silhouette knocks
    // without giving its name away.
    EXPECT_EQ(effectFiles(before), (std::vector<std::string>{"HbName_Item2_Number2.mp3", AlbumScreen::kKnockSound}));
    eng().wait(1.0);
    // The wiggle has to end exactly upright; a small angle left over would add up with repeated
    // taps.
    EXPECT_EQ(album->thingSprite(2)->rotation(), 0.0f);
    EXPECT_TRUE(storeWrites(eng().trace()).empty());
}

TEST_F(AlbumTest, TheNameIsSaidInTheLanguageShown) {
    for (const auto& [language, path] : {std::pair{Language_English, "HbName_Item2_Number2.mp3"},
                                         std::pair{Language_French, "fr/HbName_Item2_Number2.mp3"}}) {
        // The language has to be stored and applied before the album opens, so the harness is made
        // here and open() is told to keep it.
        harness = std::make_unique<GameHarness>();
        engine::store().setInteger(kLanguageSetting.key, language);
        applyLanguage();
        open(2, {{2, 0b10}}, false);
        tapThing(2);
        // open() has cleared the trace, so the last sound event belongs to the tap.
        const auto sounds = eng().trace().ofKind("sound");
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back().text("path"), path);
    }
}

TEST_F(AlbumTest, WithNamesOffAStickerOnlyWiggles) {
    open(2, {{2, 0b10}});
    // Switched off while the album is already open: the setting has to be looked up at the tap,
    // not remembered from when the screen was made.
    engine::store().setInteger(kSpeakNamesSetting.key, 0);
    const std::size_t before = audioCallCount();
    tapThing(2);
    EXPECT_GT(album->thingSprite(2)->numberOfRunningActions(), 0);
    EXPECT_TRUE(effectFiles(before).empty());
}

TEST_F(AlbumTest, ArrowsAndSwipesTurnOnePageAtATimeAndStopAtTheEnds) {
    open(1, {{2, 1023}});
    const engine::Vec2 middle{512, 380};
    eng().tap({80.5f, 398});  // the back arrow on the first page
    EXPECT_EQ(album->page(), 1);
    eng().tap({943.5f, 404.5f});
    // The page number changes at once with the tap; the wait after it is for the slide, during
    // which a further turn would be ignored.
    EXPECT_EQ(album->page(), 2);
    eng().wait(0.4);
    // A swipe to the left turns forward, to the right back; a short drag does nothing.
    eng().drag(middle, {middle.x - 300, middle.y}, 0.3);
    eng().wait(0.4);
    EXPECT_EQ(album->page(), 3);
    // The 20 units of upward drift must not spoil a swipe that is mostly sideways.
    eng().drag(middle, {middle.x + 300, middle.y + 20}, 0.3);
    eng().wait(0.4);
    EXPECT_EQ(album->page(), 2);
    eng().drag(middle, {middle.x + 60, middle.y}, 0.2);
    eng().wait(0.4);
    EXPECT_EQ(album->page(), 2);
    // A page turned while the last turn slides in is not turned again.
    eng().tap({943.5f, 404.5f});
    // Comes without a wait, so the page goes from 2 to 3 and not on to 4.
    eng().tap({943.5f, 404.5f});
    EXPECT_EQ(album->page(), 3);
    // Unlike the arrows, showPage() goes straight to a page and is obeyed even though the last
    // turn has only just begun.
    album->showPage(kAlbumLevels);
    eng().wait(0.4);
    eng().tap({943.5f, 404.5f});
    EXPECT_EQ(album->page(), kAlbumLevels);
}

TEST_F(AlbumTest, BackKeyAndHomeButtonGoBackToTheMenu) {
    for (const bool byKey : {true, false}) {
        // Opens a fresh harness each round, so the second way out also starts from the album and
        // not from the menu the first one reached.
        open(3);
        if (byKey) {
            eng().keyBack();
        } else {
            eng().tap({68.5f, 606.5f});
        }
        eng().wait(1.0);
        EXPECT_EQ(scene(), "MainScreen") << byKey;
    }
}

// A browser may still be fetching a level's pictures: its page shows no placeholder,
// only its spots and a ring of stars, and fills in by itself once they are here.
class SlowLevelTwo : public engine::ContentArrival {
public:
    // Only level 2 is held back; every other level reports that it has arrived in full.
    float arrived(int level) const override { return level == 2 ? part : 1.0f; }
    // The share that is here, from 0 to 1. The test raises it to 1 to let the pictures arrive.
    float part = 0.5f;
};

TEST_F(AlbumTest, APageWhosePicturesAreStillComingWaitsWithoutAPlaceholder) {
    SlowLevelTwo content;
    // Installed before open(), because the album has to find the level incomplete when it builds
    // the page.
    engine::installContent(&content);
    open(2, {{2, 0b11}});
    ASSERT_NE(album->arrivalRing(), nullptr);
    // The sprites exist but are hidden, which is why a box can still be taken from one for the tap
    // further down.
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(album->thingSprite(i)->isVisible()) << i;
    // Walks every node under the album with a stack of its own; the order of the visits does not
    // matter.
    std::vector<const engine::Node*> todo{album};
    while (!todo.empty()) {
        const engine::Node* node = todo.back();
        todo.pop_back();
        // Nothing drawn comes from level 2's own package.
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && sprite->isVisible()) {
            // "_Item2_" matches stickers and silhouettes alike, as in HbObject_Item2_Number1.png
            // and Album_Shadow_Item2_Number1.png. The background and the theme have no such part
            // and are compared by their full names.
            const std::string& p = sprite->picture();
            EXPECT_TRUE(p.find("_Item2_") == std::string::npos && p != "Hb_Background2.png" && p != "Hb_Theme2.png")
                << p;
        }
        for (const auto& child : node->children()) todo.push_back(child.get());
    }
    const std::size_t before = audioCallCount();
    eng().tap(boxCentreOnCanvas(*album->thingSprite(1)));
    EXPECT_EQ(audioCallCount(), before);  // nothing there to tap yet
    content.part = 1.0f;
    // No tap or page turn in between: the album has to notice the arrival by itself.
    eng().wait(0.3);
    EXPECT_EQ(album->arrivalRing(), nullptr);
    EXPECT_TRUE(album->showsSticker(1));
    EXPECT_TRUE(album->thingSprite(1)->isVisible());
    // Once the page is filled in, the repeated check must stop too.
    EXPECT_FALSE(album->isScheduled("arrival"));
    // The content is a local object, so it is taken out before it goes out of scope; otherwise
    // later tests would reach it through a dangling pointer.
    engine::installContent(nullptr);
}

TEST(AlbumMenu, TheBookButtonOpensTheAlbumAndTheOtherButtonsStayPut) {
    test_support::GameHarness harness;
    WhichLevel = 4;
    // Any Score above 0 makes the album open on WhichLevel, which gives the page 4 expected at the
    // end.
    Score = 3;
    harness.startWith(&MainScreen::createScene);
    auto* menu = harness.engine().layerAs<MainScreen>();
    ASSERT_NE(menu, nullptr);
    harness.engine().wait(1.1);
    // Clear of every other button and of the grown-ups' corner.
    const engine::Rect book = menu->albumButton->boundingBox();
    for (const engine::Sprite* other : {menu->playButton, menu->shareButton, menu->soundButton, menu->rateButton,
                                        menu->grownUpsButton, menu->character}) {
        const engine::Rect box = other->boundingBox();
        // Two boxes are apart when one ends before the other begins, across or upwards. The
        // comparison is strict, so a shared edge counts as touching.
        const bool apart = book.maxX() < box.minX() || box.maxX() < book.minX() || book.maxY() < box.minY() ||
                           box.maxY() < book.minY();
        EXPECT_TRUE(apart) << other->picture();
    }
    harness.engine().tap(boxCentreOnCanvas(*menu->albumButton));
    // The tap only notes what is to happen; the album takes the menu's place during the wait that
    // follows.
    EXPECT_EQ(menu->pendingAction, MainScreen::PendingAction_Album);
    harness.engine().wait(1.2);
    auto* album = harness.engine().layerAs<AlbumScreen>();
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->page(), 4);
}

}  // namespace

namespace {

// The executable plays level 1 twice on one data folder: the first run keeps each of
// the ten finds as it happens, the second, finding the same things, writes none.
TEST(AlbumScript, ReplayingALevelAddsNothingTwice) {
    if (!std::filesystem::exists(HO_EXECUTABLE)) GTEST_SKIP() << "no executable at " << HO_EXECUTABLE;
    // Both runs use this folder, so the second one starts with the stickers the first one stored.
    test_support::TempDir dir;
    // Keeps only sets whose key begins with "Album" (rfind from position 0 tests just the prefix),
    // so progress and settings written by the same run do not count.
    const auto albumSets = [](const test_support::ScriptRun& run) {
        std::vector<std::string> sets;
        for (const auto& e : run.events)
            if (test_support::traceField(e, "ev") == "store" && test_support::traceField(e, "op") == "set" &&
                test_support::traceField(e, "key").rfind("Album", 0) == 0)
                sets.push_back(test_support::traceField(e, "key") + "=" + test_support::traceField(e, "value"));
        return sets;
    };
    const auto script = std::filesystem::path(HO_SCRIPTS) / "level1.txt";
    const test_support::ScriptRun first = test_support::runScriptFile(script, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<std::string> expected;
    // Each find adds the next bit: 1, 3, 7 and so on up to (2 << 9) - 1 = 1023. The comparison
    // therefore also needs the script to find the things in the order 1 to 10.
    for (int i = 0; i < 10; ++i) expected.push_back("Album1=" + std::to_string((2 << i) - 1));
    EXPECT_EQ(albumSets(first), expected);
    const test_support::ScriptRun again = test_support::runScriptFile(script, dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(albumSets(again).empty());
}

}  // namespace
