// The grown-ups' corner: the menu's still corner button, the gate in front of the page,
// each of the page's choices as the store keeps it, the reset behind its second
// question, the language switch and the way back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/language.h"
#include "app/parental_gate.h"
#include "app/settings.h"
#include "engine/director.h"
#include "engine/file_store.h"
#include "engine/services.h"
#include "settings/settings_screen.h"
#include "tests/levelmap/map_fixture.h"
#include "tests/menu/menu_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::boxCentreOnCanvas;
using test_support::GameHarness;
using test_support::MenuTest;
using test_support::sceneNames;

// The digits go in as ordinary canvas taps, with keyCentre turning each digit into the spot of its
// key. The gate is asked again for each digit, so it has to stay alive until the last tap is sent.
void tapCode(test_support::GameHarness& harness, const ParentalGate& gate) {
    for (int digit : gate.code()) harness->tap(gate.keyCentre(digit));
}

TEST_F(MenuTest, CornerButtonSitsStillAwayFromTheFourButtonsAndOpensTheGateThenThePage) {
    open();
    ASSERT_NE(menu->grownUpsButton, nullptr);
    eng().wait(5.0);  // past the slide-ins and into the loops
    // Any looping or unfinished action on the button would still be counted after the wait, so
    // zero means it neither slides in late nor pulses.
    EXPECT_EQ(menu->grownUpsButton->numberOfRunningActions(), 0);
    const engine::Rect corner = menu->grownUpsButton->boundingBox();
    for (const engine::Sprite* other :
         {menu->playButton, menu->soundButton, menu->shareButton, menu->rateButton, menu->title}) {
        const engine::Rect box = other->boundingBox();
        // Two boxes are apart when one ends before the other begins on at least one axis. The
        // comparison is strict, so touching edges count as overlap: a corner box from 0 to 10 and
        // a box starting at 10 are not apart along x.
        const bool apart = corner.x + corner.width < box.x || box.x + box.width < corner.x ||
                           corner.y + corner.height < box.y || box.y + box.height < corner.y;
        EXPECT_TRUE(apart) << other->picture();
    }

    // Closing the gate stays on the menu.
    tap(menu->grownUpsButton);
    ASSERT_NE(menu->grownUpsGate, nullptr);
    eng().tap(menu->grownUpsGate->closeButtonCentre());
    eng().wait(1.0);
    // The menu has to null this pointer when the gate closes, since the pointer is how the test
    // tells an open gate from a closed one.
    EXPECT_EQ(menu->grownUpsGate, nullptr);
    EXPECT_EQ(runningSceneName(), "MainScreen");

    eng().wait(1.0);
    tap(menu->grownUpsButton);
    ASSERT_NE(menu->grownUpsGate, nullptr);
    tapCode(*harness, *menu->grownUpsGate);
    eng().wait(1.0);
    // The scene has changed by now, so the check goes by the running scene's name and no longer
    // through menu.
    EXPECT_EQ(runningSceneName(), "SettingsScreen");
}

// A large window searches the 2x folder before the common one; a language's folders
// (its sharp copies, then its ordinary ones) still come first, so pictures with words
// are the language's.
TEST_F(MenuTest, TheLanguageFolderComesBeforeTheSharpPictures) {
    makeHarness();
    // Drops whatever folders were registered before, so that the exact list comparisons below see
    // just the two added here.
    engine::files().clear();
    engine::files().addSearchPath(kDoubleDensityFolder, 2.0f);
    engine::files().addSearchPath("res");
    eng().storeSet("Language", Language_German);
    applyLanguage();
    EXPECT_EQ(engine::files().searchPaths(), (std::vector<std::string>{"res/de/2x", "res/de", "res/2x", "res"}));
    // The language's sharp copies are twice as dense as its ordinary pictures.
    test_support::TempDir root;
    std::filesystem::create_directories(root.path() / "res/de/2x");
    // The content is not a picture, and need not be: the test only looks the file up, and the
    // density comes from the folder it is found in.
    std::ofstream(root.path() / "res/de/2x/MainTitle.png") << "x";
    const std::string oldRoot = engine::files().root();
    engine::files().setRoot(root.str());
    const std::optional<engine::FoundFile> title = engine::files().find("MainTitle.png");
    // The root belongs to the shared file service, so it is put back before the ASSERT below,
    // which would leave the test early on failure.
    engine::files().setRoot(oldRoot);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->density, 2.0f);
    eng().storeSet("Language", Language_French);
    applyLanguage();
    // The French folders replace the German ones; a switch must not pile one language on top of
    // another.
    EXPECT_EQ(engine::files().searchPaths(), (std::vector<std::string>{"res/fr/2x", "res/fr", "res/2x", "res"}));
    eng().storeSet("Language", Language_English);
    applyLanguage();
    // English has no folders of its own, so only the two base folders remain.
    EXPECT_EQ(engine::files().searchPaths(), (std::vector<std::string>{"res/2x", "res"}));
}

// The gate asks in the language shown: its code is written in that language's words.
TEST_F(MenuTest, TheGateSpeaksTheLanguageShown) {
    makeHarness();
    eng().storeSet("Language", Language_German);
    harness->startWith(&MainScreen::createScene);
    menu = eng().layerAs<MainScreen>();
    ASSERT_NE(menu, nullptr);
    applyLanguage();
    eng().wait(1.1);
    tap(menu->grownUpsButton);
    ASSERT_NE(menu->grownUpsGate, nullptr);
    // Indexed by digit, so the words must stay in order from zero to nine.
    const char* german[] = {"null", "eins", "zwei", "drei", "vier", "f\xC3\xBC" "nf", "sechs", "sieben", "acht", "neun"};
    std::string want;
    // A comma goes before every word but the first: the digits 4, 0, 7 give "vier, null, sieben".
    for (int digit : menu->grownUpsGate->code()) want += (want.empty() ? "" : ", ") + std::string(german[digit]);
    EXPECT_EQ(menu->grownUpsGate->codeInWords(), want);
}

// Opens the settings page directly, without the menu or the gate, and works it by tapping its
// buttons.
class SettingsPageTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends only this helper, not the test that called it.
    void open() {
        harness.startWith(&SettingsScreen::createScene);
        page = harness->layerAs<SettingsScreen>();
        ASSERT_NE(page, nullptr);
    }
    // The page is fetched again after each tap because a language change builds a new one. Callers
    // should therefore name the button through page each time and not hold a reference to it
    // across presses.
    void press(const SettingsScreen::Button& button) {
        harness->tap(boxCentreOnCanvas(*button.sprite));
        harness->frames(1);
        page = harness->layerAs<SettingsScreen>();
    }
    int stored(const char* key) { return engine::store().getInteger(key); }

    GameHarness harness;
    SettingsScreen* page = nullptr;
};

// Another copy of the game has the data folder: the grown-ups' page says progress is
// not being kept.
TEST(SettingsStoreNoticeTest, ThePageSaysWhenProgressIsNotKept) {
    test_support::TempDir folder;
    // This store holds the folder first, and must stay open while the harness below starts on the
    // same folder.
    engine::FileStore otherCopy(folder.str());
    test_support::HarnessOptions options;
    options.dataDir = folder.str();
    GameHarness harness(options);
    harness.startWith(&SettingsScreen::createScene);
    const SettingsScreen* page = harness->layerAs<SettingsScreen>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(GameHarness::findNamed(*page, "StoreNotice"), nullptr);

    GameHarness saving;
    saving.startWith(&SettingsScreen::createScene);
    // The counterpart on an unshared folder: without it, a notice that never went away would pass
    // too.
    EXPECT_EQ(GameHarness::findNamed(*saving->layerAs<SettingsScreen>(), "StoreNotice"), nullptr);
}

// One row of the table: press the button that many times on a fresh page, then expect the value
// under the key. The button is a pointer to member because no page exists yet when the table is
// built.
struct ChoiceCase {
    const char* name;
    SettingsScreen::Button SettingsScreen::*button;
    int presses;
    const char* key;
    int value;
};

class SettingsChoiceTest : public SettingsPageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SettingsChoiceTest, EachChoiceIsStoredAtOnce) {
    const ChoiceCase c = GetParam();
    open();
    // The button is looked up through page on every turn, so the second language press lands on
    // the rebuilt page.
    for (int i = 0; i < c.presses; ++i) press(page->*c.button);
    EXPECT_EQ(stored(c.key), c.value);
    // Three of the cases expect 0, which a key never written could also read as, so the key's
    // presence is checked separately.
    EXPECT_TRUE(engine::store().hasInteger(c.key));
}

// Volumes start at 10, so three steps down give 7 and twelve stop at 0. The language starts at 0
// and wraps: two steps forward give 2, one step back gives 6. The names end up in the test names,
// so they must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Choices, SettingsChoiceTest,
    ::testing::Values(ChoiceCase{"relaxed", &SettingsScreen::relaxedButton, 1, "TimerMode", 1},
                      ChoiceCase{"countdown", &SettingsScreen::countdownButton, 1, "TimerMode", 0},
                      ChoiceCase{"namesOff", &SettingsScreen::namesOffButton, 1, "SpeakNames", 0},
                      ChoiceCase{"namesOn", &SettingsScreen::namesOnButton, 1, "SpeakNames", 1},
                      ChoiceCase{"musicDown", &SettingsScreen::musicDownButton, 3, "MusicLevel", 7},
                      // Up from the top stays at 10; down from the bottom stays at 0.
                      ChoiceCase{"musicUp", &SettingsScreen::musicUpButton, 2, "MusicLevel", 10},
                      ChoiceCase{"effectsDown", &SettingsScreen::effectsDownButton, 12, "EffectsLevel", 0},
                      ChoiceCase{"languageNext", &SettingsScreen::languageNextButton, 2, "Language", 2},
                      ChoiceCase{"languagePrev", &SettingsScreen::languagePrevButton, 1, "Language", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPageTest, VolumeStepsReachTheAudioAtOnceUnlessTheSoundSwitchIsOff) {
    open();
    press(page->musicDownButton);
    press(page->effectsDownButton);
    press(page->effectsDownButton);
    // A level is a tenth of full volume: one step down from 10 plays at 0.9, two steps at 0.8.
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), 0.9f);
    EXPECT_EQ(engine::audio().effectsVolume(), 0.8f);
    isMusic = false;
    engine::audio().setBackgroundMusicVolume(0.0f);
    press(page->musicUpButton);
    EXPECT_EQ(engine::audio().backgroundMusicVolume(), 0.0f);
    // The step from 9 to 10 is still stored while the sound is off; only the audio is left alone.
    EXPECT_EQ(stored("MusicLevel"), 10);
}

TEST_F(SettingsPageTest, ResetNeedsTheSecondAnswerAndKeepsTheSettings) {
    harness->storeSet(kCompleteLevelKey, 12);
    harness->storeSet("TimerMode", 1);
    harness->storeSet("Album3", 7);
    harness->storeSet("Album30", 1 << 20);  // damaged, and cleared all the same
    open();
    press(page->resetButton);
    // The layers are shown and hidden by their scale: above zero is open, zero is closed.
    EXPECT_GT(page->confirmLayer->scale(), 0.0f);
    // While the question is up, the page underneath does not react.
    press(page->countdownButton);
    // The tap goes to the countdown button's place whatever covers it. Had it got through, it
    // would have stored 0.
    EXPECT_EQ(stored("TimerMode"), 1);
    press(page->confirmNoButton);
    EXPECT_EQ(page->confirmLayer->scale(), 0.0f);
    EXPECT_EQ(stored(kCompleteLevelKey), 12);
    EXPECT_EQ(stored("Album3"), 7);

    press(page->resetButton);
    press(page->confirmYesButton);
    EXPECT_EQ(stored(kCompleteLevelKey), 0);
    EXPECT_EQ(stored("TimerMode"), 1);
    // The sticker album starts again with the progress, in the same flush.
    EXPECT_EQ(stored("Album3"), 0);
    EXPECT_EQ(stored("Album30"), 0);
    EXPECT_TRUE(page->notice->isVisible());
    const auto writes = harness->trace().ofKind("store");
    // Guards the index arithmetic below, where size() - 4 would wrap round on a shorter list.
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(writes[writes.size() - 4].text("key"), kCompleteLevelKey);
    // Only the two albums that held something are written, between the progress and the single
    // flush.
    EXPECT_EQ(writes[writes.size() - 3].text("key"), "Album3");
    EXPECT_EQ(writes[writes.size() - 2].text("key"), "Album30");
    EXPECT_EQ(writes.back().text("op"), "flush");
}

TEST_F(SettingsPageTest, LanguageRebuildsThePageInItsWordsAndPutsItsFolderFirst) {
    open();
    // Kept as a copy, because the label goes away with the page when the language changes.
    const std::string englishBack = page->backButton.label->text();
    press(page->languageNextButton);  // English
    press(page->languageNextButton);  // French
    EXPECT_EQ(shownLanguage(), Language_French);
    EXPECT_EQ(page->backButton.label->text(), "Retour");
    EXPECT_NE(page->backButton.label->text(), englishBack);
    // The literal is split because a hex escape swallows every hex digit after it, and the "a" of
    // "ais" is one.
    EXPECT_EQ(page->languageValue->text(), "Fran\xC3\xA7" "ais");
    const std::vector<std::string> french{"res/fr", "res"};
    EXPECT_EQ(engine::files().searchPaths(), french);

    press(page->languageNextButton);  // German
    EXPECT_EQ(page->backButton.label->text(), "Zur\xC3\xBC" "ck");
    const std::vector<std::string> german{"res/de", "res"};
    EXPECT_EQ(engine::files().searchPaths(), german);
}

TEST_F(SettingsPageTest, AboutTellsParentsWhatTheGameIsAndTheCreditsAreATapAway) {
    open();
    press(page->aboutButton);
    EXPECT_GT(page->aboutLayer->scale(), 0.0f);
    std::string about;
    // Lines are joined with a space so that a phrase wrapped over two labels, such as "thirty
    // pictures", is still found.
    for (const engine::Label* line : page->aboutText) about += line->text() + " ";
    for (const char* word : {"thirty pictures", "sends nothing", "adverts", "zlib"})
        EXPECT_NE(about.find(word), std::string::npos) << word << " in: " << about;
    EXPECT_EQ(page->creditsLayer->scale(), 0.0f);

    press(page->creditsButton);
    EXPECT_GT(page->creditsLayer->scale(), 0.0f);
    // The front() calls below need at least one line, so an empty list has to end the test here.
    ASSERT_FALSE(page->credits.empty()) << "res/CREDITS read";
    EXPECT_EQ(page->creditLines.front()->text(), page->credits.front());
    if (page->credits.size() > SettingsScreen::kCreditLinesPerPage) {
        press(page->creditsNextButton);
        // The second page begins with the line just after the first page's last, with none skipped
        // or repeated.
        EXPECT_EQ(page->creditLines.front()->text(), page->credits[SettingsScreen::kCreditLinesPerPage]);
    }
    press(page->creditsBackButton);
    EXPECT_EQ(page->creditsLayer->scale(), 0.0f);
    EXPECT_GT(page->aboutLayer->scale(), 0.0f) << "back from the credits is back on the about view";
    press(page->aboutBackButton);
    EXPECT_EQ(page->aboutLayer->scale(), 0.0f);
}

TEST_F(SettingsPageTest, BackAndTheBackKeyReturnToTheMenu) {
    open();
    press(page->aboutButton);
    press(page->creditsButton);
    // Unlike press, a key does not fetch the page again; closing a layer keeps the same page, so
    // the pointer still holds.
    harness->key(engine::KeyCode::KeyCode_Back);
    EXPECT_EQ(page->creditsLayer->scale(), 0.0f) << "the key closes the credits first";
    EXPECT_GT(page->aboutLayer->scale(), 0.0f);
    harness->key(engine::KeyCode::KeyCode_Back);
    EXPECT_EQ(page->aboutLayer->scale(), 0.0f) << "then the about view";
    harness->key(engine::KeyCode::KeyCode_Back);
    harness->wait(1.0);
    // The third key press leaves the page, so the result is read from the trace, whose last scene
    // is the current one.
    EXPECT_EQ(sceneNames(harness->trace()).back(), "MainScreen");
}

}  // namespace
