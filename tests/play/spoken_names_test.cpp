// Spoken names: a tap on a card of the item panel says that object's name and finds
// nothing; the grown-ups can turn it off; the voice comes from the language's folder.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/language.h"
#include "engine/headless/asset_path.h"
#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

class SpokenNamesTest : public PlayFixture {
protected:
    void tapCard(int i) { engine().tap(current()->panel().picture(i)->position()); }
    // Nothing was found and nothing holds the find lock.
    void expectNothingFound() {
        for (int i = 1; i <= play->objectCount(); ++i) EXPECT_FALSE(play->finder().isFound(i)) << i;
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(play->backgroundSprite()->numberOfRunningActions(), 0);
    }
};

struct SpeakCase {
    const char* name;
    std::optional<int> stored;  // SpeakNames; nullopt: never set
    bool speaks;
};

class SpokenNamesSetting : public SpokenNamesTest, public ::testing::WithParamInterface<SpeakCase> {};

TEST_P(SpokenNamesSetting, ACardTapSaysItsNameOnlyWhenOnAndNeverFinds) {
    const SpeakCase c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    if (c.stored) stored.emplace_back("SpeakNames", *c.stored);
    startLevel(7, {}, stored);
    const std::size_t mark = traceMark();
    tapCard(3);
    const std::vector<std::string> want =
        c.speaks ? std::vector<std::string>{"HbName_Item7_Number3.mp3"} : std::vector<std::string>{};
    EXPECT_EQ(effectFilesSince(mark), want);
    expectNothingFound();
}

INSTANTIATE_TEST_SUITE_P(Settings, SpokenNamesSetting,
                         ::testing::Values(SpeakCase{"default", std::nullopt, true}, SpeakCase{"on", 1, true},
                                           SpeakCase{"off", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpokenNamesTest, ANewCardCutsTheNameBeforeAndFoundCardsAreSilent) {
    startLevel(1);
    std::size_t mark = traceMark();
    tapCard(1);
    tapCard(2);
    const auto calls = soundsSince(mark);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, "HbName_Item1_Number1.mp3");
    EXPECT_EQ(calls[1].op, "stop");
    EXPECT_EQ(calls[1].id, calls[0].id);
    EXPECT_EQ(calls[2].file, "HbName_Item1_Number2.mp3");

    // Object 1 found: once its card has gone, its slot waits for card 6, which is
    // still growing in and counts as a card as soon as it shows.
    tapObject(1);
    engine().wait(0.9);
    mark = traceMark();
    tapCard(1);
    EXPECT_TRUE(effectFilesSince(mark).empty());
    engine().wait(0.5);
    mark = traceMark();
    tapCard(6);
    EXPECT_EQ(effectFilesSince(mark), std::vector<std::string>{"HbName_Item1_Number6.mp3"});
    EXPECT_EQ(Score, 1);
}

// The voice lines are asked for by the same names in every language; the trace's
// `path` shows the file found: the language's folder first, the common one for English.
struct LanguageCase {
    int stored;          // "Language"
    const char* folder;  // "" for the common res/
};

class SpokenLanguage : public SpokenNamesTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SpokenLanguage, NamesPraisesTryAgainAndTheThemeComeFromTheLanguagesFolder) {
    const LanguageCase c = GetParam();
    harness_ = std::make_unique<test_support::GameHarness>();
    WhichLevel = 5;
    engine().storeSet("Language", c.stored);
    play_test::prepareCanvas();
    applyLanguage();  // as the launch does, before the scene is built
    engine::director().runWithScene(PlayArea::createScene());
    engine().frames(1);
    play = current();
    ASSERT_NE(play->themePlate(), nullptr);
    EXPECT_EQ(engine::headless::resolvedAssetPath(play->themePlate()->picture()),
              std::string(c.folder) + "Hb_Theme5.png");
    const std::size_t mark = traceMark();
    tapCard(2);
    findInOrder(6);  // some of these finds are praised
    engine().wait(125.0);  // time runs out: "Try again"
    std::vector<std::string> spoken;
    const auto& events = engine().trace().events();
    for (std::size_t n = mark; n < events.size(); ++n) {
        const auto& e = events[n];
        if (e.ev != "sound" || e.text("op") != "effect") continue;
        const std::string file = e.text("file");
        if (file.rfind("HbName_", 0) != 0 && file.rfind("appriciate", 0) != 0 && file != "Try again.mp3") continue;
        spoken.push_back(file);
        EXPECT_EQ(e.text("path"), std::string(c.folder) + file);
    }
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken.front(), "HbName_Item5_Number2.mp3");
    EXPECT_EQ(spoken.back(), "Try again.mp3");
    EXPECT_NE(std::find_if(spoken.begin(), spoken.end(), [](const std::string& f) { return f.rfind("appriciate", 0) == 0; }),
              spoken.end());
}

INSTANTIATE_TEST_SUITE_P(Languages, SpokenLanguage,
                         ::testing::Values(LanguageCase{1, ""}, LanguageCase{2, "fr/"}, LanguageCase{3, "de/"},
                                           LanguageCase{4, "es/"}, LanguageCase{5, "it/"}, LanguageCase{6, "pt/"}));

}  // namespace
