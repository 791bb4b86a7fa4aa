// Every word the game writes with its font into a fixed box fits there at its design
// size in every language, measured with the game's own font as the game draws it: the
// grown-ups' page and its three views, the gate in front of it, the menu's corner
// button and the page's notice that progress is not kept. A word that had to shrink to
// fit its button, or that leaves its panel or runs into another word or a button, is
// a fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/parental_gate.h"
#include "app/settings.h"
#include "app/texts.h"
#include "engine/file_store.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "menu/main_screen.h"
#include "settings/settings_screen.h"
#include "tests/support/game_harness.h"
#include "tests/levelmap/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::GameHarness;

constexpr const char* kPanelPicture = "Gate_Panel.png";
constexpr const char* kButtonPicture = "Gate_Button.png";
constexpr const char* kCloseButtonPicture = "Gate_Close.png";
// The panel picture's rim: 18 of its 560 x 360 pixels on each side, stretched with it.
constexpr float kRimX = 18.0f / 560.0f;
constexpr float kRimY = 18.0f / 360.0f;
// A pill button's word keeps to the middle four fifths of its width (its ends are round).
constexpr float kButtonRoom = 0.8f;
// A line's box is the font's whole line height; the letters themselves fill about its
// middle two thirds, and that is what must not touch another word.
constexpr float kLetterHeight = 0.66f;

// The node's box on the canvas (nodes here are neither rotated nor skewed).
engine::Rect onCanvas(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Node* parent = node.parent();
    const engine::Vec2 a = parent ? parent->convertToWorldSpace({box.minX(), box.minY()}) : engine::Vec2{box.minX(), box.minY()};
    const engine::Vec2 b = parent ? parent->convertToWorldSpace({box.maxX(), box.maxY()}) : engine::Vec2{box.maxX(), box.maxY()};
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

engine::Rect inset(engine::Rect r, float dx, float dy) { return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy}; }

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string describe(const engine::Rect& r) {
    std::ostringstream s;
    s << "[" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x "
      << std::lround(r.height) << "]";
    return s.str();
}

const engine::Sprite* asPicture(const engine::Node& node, const char* picture) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    return sprite && sprite->picture() == picture ? sprite : nullptr;
}

struct Word {
    const engine::Label* label;
    engine::Rect box;
};

// What a view draws: its panels, its buttons and its words, gathered from its nodes
// (the views over it, layers of their own, are checked when they are open).
struct Drawn {
    std::vector<engine::Rect> panels;
    std::vector<engine::Rect> buttons;
    std::vector<Word> words;

    void gather(const engine::Node& node, const engine::Node& view) {
        if (&node != &view && dynamic_cast<const engine::Layer*>(&node)) return;
        if (asPicture(node, kPanelPicture)) panels.push_back(onCanvas(node));
        if (asPicture(node, kButtonPicture) || asPicture(node, kCloseButtonPicture)) buttons.push_back(onCanvas(node));
        if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && !label->text().empty())
            words.push_back({label, onCanvas(node)});
        for (const auto& child : node.children()) gather(*child, view);
    }
};

// Every way a word of the view does not fit, one line each (none: all fit).
std::vector<std::string> misfits(const engine::Node& view) {
    Drawn drawn;
    drawn.gather(view, view);
    std::vector<std::string> out;
    const auto fault = [&](const Word& w, const std::string& why) {
        out.push_back("\"" + w.label->text() + "\" " + describe(w.box) + " " + why);
    };
    const auto letters = [](const engine::Rect& r) {
        return inset(r, 0.0f, r.height * (1.0f - kLetterHeight) / 2);
    };
    for (const Word& w : drawn.words) {
        const engine::Size own = w.label->contentSize();
        const float drawnScale = own.width > 0 ? w.box.width / own.width : 1.0f;
        if (drawnScale < 0.999f || (own.height > 0 && w.box.height / own.height < 0.999f)) {
            fault(w, "is squeezed to " + std::to_string(std::lround(drawnScale * 100)) + " % of its size " +
                         std::to_string(std::lround(w.label->fontSize())));
        }
        if (const engine::Sprite* button = asPicture(*w.label->parent(), kButtonPicture)) {
            const engine::Rect pill = onCanvas(*button);
            const engine::Rect room = inset(pill, pill.width * (1.0f - kButtonRoom) / 2, 0.0f);
            if (!inside(letters(w.box), room)) fault(w, "leaves its button's room " + describe(room));
            continue;
        }
        // A free word lies inside a panel of its own part of the screen, clear of its rim.
        const engine::Node* home = w.label->parent();
        std::vector<engine::Rect> rooms;
        for (const auto& sibling : home->children())
            if (asPicture(*sibling, kPanelPicture)) {
                const engine::Rect p = onCanvas(*sibling);
                rooms.push_back(inset(p, p.width * kRimX, p.height * kRimY));
            }
        if (rooms.empty()) {
            rooms.push_back({0, 0, 1024, 768});
        }
        if (std::none_of(rooms.begin(), rooms.end(), [&](const engine::Rect& r) { return inside(letters(w.box), r); }))
            fault(w, "leaves its panel's inside " + describe(rooms.front()));
        for (const engine::Rect& b : drawn.buttons)
            if (overlap(letters(w.box), b)) fault(w, "runs into a button at " + describe(b));
        for (const Word& other : drawn.words)
            if (other.label < w.label && !asPicture(*other.label->parent(), kButtonPicture) &&
                overlap(letters(w.box), letters(other.box)))
                fault(w, "runs into \"" + other.label->text() + "\"");
    }
    return out;
}

void expectAllFit(const engine::Node& view, const std::string& where) {
    for (const std::string& m : misfits(view)) ADD_FAILURE() << where << ": " << m;
}

constexpr LanguageValue kLanguages[] = {Language_English, Language_French,  Language_German,
                                        Language_Spanish, Language_Italian, Language_Portuguese};

class WordsFitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::sdl::initDecoders()); }

    // A harness on the real decoder (the game's font measures every word), in `language`.
    std::unique_ptr<GameHarness> harnessIn(LanguageValue language, const std::string& dataDir = {}) {
        test_support::HarnessOptions options;
        options.decoder = &engine::sdl::decoder();
        options.dataDir = dataDir;
        auto harness = std::make_unique<GameHarness>(options);
        harness->engine().storeSet("Language", language);
        applyLanguage();
        return harness;
    }

    static void tap(GameHarness& harness, const SettingsScreen::Button& button) {
        harness->tap(test_support::boxCentreOnCanvas(*button.sprite));
        harness->wait(0.3);  // past the button's bounce
    }
};

// The checker itself: a word too long for its button, a word squeezed into one, and a
// line wider than its panel are each found; words that fit give nothing.
TEST_F(WordsFitTest, TheCheckFindsAWordTooLongForItsBoxAndPassesOneThatFits) {
    auto harness = harnessIn(Language_English);
    harness->prepareCanvas();
    const auto view = [](const std::string& line, const std::string& onButton, float buttonWordScale) {
        auto layer = engine::Layer::create();
        auto panel = engine::Sprite::create(kPanelPicture);
        auto button = engine::Sprite::create(kButtonPicture);
        panel->setPosition(512, 384);
        panel->setScale(600.0f / panel->contentSize().width, 400.0f / panel->contentSize().height);
        button->setPosition(512, 300);
        button->setScale(220.0f / button->contentSize().width, 66.0f / button->contentSize().height);
        auto word = engine::Label::create(onButton, "Marker Felt.ttf", 28);
        word->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
        word->setScale(buttonWordScale / button->scaleX(), buttonWordScale / button->scaleY());
        button->add(std::move(word));
        layer->add(std::move(panel));
        layer->add(std::move(button), 1);
        auto text = engine::Label::create(line, "Marker Felt.ttf", 30);
        text->setPosition(512, 450);
        layer->add(std::move(text), 1);
        return layer;
    };
    EXPECT_TRUE(misfits(*view("Time", "Back", 1.0f)).empty());

    const std::vector<std::string> tooLong = misfits(*view("Time", "Verrouiller tous les niveaux", 1.0f));
    ASSERT_EQ(tooLong.size(), 1u);
    EXPECT_NE(tooLong[0].find("leaves its button's room"), std::string::npos) << tooLong[0];

    const std::vector<std::string> squeezed = misfits(*view("Time", "Back", 0.5f));
    ASSERT_EQ(squeezed.size(), 1u);
    EXPECT_NE(squeezed[0].find("squeezed to 50 %"), std::string::npos) << squeezed[0];

    const std::vector<std::string> wide =
        misfits(*view("Tippen Sie diese Zahlen der Reihe nach an, eine nach der anderen", "Back", 1.0f));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NE(wide[0].find("leaves its panel's inside"), std::string::npos) << wide[0];
}

// The page, its reset question, its about view and every page of the credits, in each
// language; the language row with each thing it can show.
TEST_F(WordsFitTest, TheGrownUpsPageAndItsViewsFitInEveryLanguage) {
    for (const LanguageValue language : kLanguages) {
        const std::string lang = languageCode(language);
        auto harness = harnessIn(language);
        harness->startWith(&SettingsScreen::createScene);
        SettingsScreen* page = harness->engine().layerAs<SettingsScreen>();
        ASSERT_NE(page, nullptr) << lang;

        // The notice after a reset shows in the page's free band; checked as if shown.
        page->notice->setVisible(true);
        std::vector<std::string> shown{text(Text::Text_DeviceLanguage)};
        for (const LanguageValue other : kLanguages) shown.push_back(languageName(other));
        for (const std::string& value : shown) {
            page->languageValue->setText(value);
            expectAllFit(*page, lang + " page, language \"" + value + "\"");
        }

        tap(*harness, page->resetButton);
        ASSERT_GT(page->confirmLayer->scale(), 0.0f);
        expectAllFit(*page->confirmLayer, lang + " reset question");
        tap(*harness, page->confirmNoButton);

        tap(*harness, page->aboutButton);
        ASSERT_GT(page->aboutLayer->scale(), 0.0f);
        expectAllFit(*page->aboutLayer, lang + " about");
        tap(*harness, page->creditsButton);
        ASSERT_GT(page->creditsLayer->scale(), 0.0f);
        const int pages = static_cast<int>((page->credits.size() + SettingsScreen::kCreditLinesPerPage - 1) /
                                           SettingsScreen::kCreditLinesPerPage);
        ASSERT_GT(pages, 0);
        for (int p = 0; p < pages; ++p) {
            expectAllFit(*page->creditsLayer, lang + " credits page " + std::to_string(p + 1));
            tap(*harness, page->creditsNextButton);
        }
    }
}

// Another copy of the game holds the data folder: the page's notice says so, in one
// line on the canvas at its size.
TEST_F(WordsFitTest, TheNoticeThatProgressIsNotKeptFitsInEveryLanguage) {
    for (const LanguageValue language : kLanguages) {
        test_support::TempDir folder;
        engine::FileStore otherCopy(folder.str());
        auto harness = harnessIn(language, folder.str());
        harness->startWith(&SettingsScreen::createScene);
        const SettingsScreen* page = harness->engine().layerAs<SettingsScreen>();
        ASSERT_NE(page, nullptr);
        const engine::Node* notice = GameHarness::findNamed(*page, "StoreNotice");
        ASSERT_NE(notice, nullptr);
        expectAllFit(*notice, std::string(languageCode(language)) + " store notice");
    }
}

// The gate's lines (its title, the ask, the code in words) and the menu's corner button.
TEST_F(WordsFitTest, TheGateAndTheCornerButtonFitInEveryLanguage) {
    for (const LanguageValue language : kLanguages) {
        const std::string lang = languageCode(language);
        auto harness = harnessIn(language);
        harness->startWith(&MainScreen::createScene);
        const MainScreen* menu = harness->engine().layerAs<MainScreen>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->grownUpsButton, nullptr);
        expectAllFit(*menu->grownUpsButton, lang + " corner button");

        // Every code the gate may ask for is as long as its four longest digit words.
        std::vector<std::string> digits;
        for (int d = 0; d <= 9; ++d) digits.push_back(digitWord(d));
        std::sort(digits.begin(), digits.end(), [](const std::string& a, const std::string& b) {
            return engine::assets().textSize("Marker Felt.ttf", 40, a).width >
                   engine::assets().textSize("Marker Felt.ttf", 40, b).width;
        });
        auto gate = ParentalGate::create([] {});
        ASSERT_NE(gate, nullptr);
        for (const auto& child : gate->children())
            if (auto* line = dynamic_cast<engine::Label*>(child.get()); line && line->text() == gate->codeInWords())
                line->setText(digits[0] + ", " + digits[1] + ", " + digits[2] + ", " + digits[3]);
        expectAllFit(*gate, lang + " gate");
    }
}

}  // namespace
