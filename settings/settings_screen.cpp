/*
 * Builds a settings page laid out on a 1024 x 768 area, with three views (reset question, about,
 * credits) that stay in the node tree and are opened and closed by setting their scale to 1 or 0.
 * A touch goes to the frontmost open view, which keeps it even when no button is hit; with no view
 * open it goes to the page's own buttons. Those write a setting, and refresh then reads the stored
 * settings back to repaint the page, so no choice is kept in the page itself. Touch and key
 * handling use the views and buttons without null checks, so init must have succeeded first.
 */
#include "settings/settings_screen.h"

#include <algorithm>
#include <fstream>

#include "app/album.h"
#include "app/globals.h"
#include "app/language.h"
#include "app/node_geometry.h"
#include "app/progress.h"
#include "app/scene_router.h"
#include "app/scene_shell.h"
#include "app/settings.h"
#include "app/store_notice.h"
#include "app/texts.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/render_sink.h"
#include "engine/services.h"

#ifndef HO_VERSION
// Used when the build defines no version; buildAbout puts it in the about view's heading.
#define HO_VERSION "0"
#endif

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kGameTitle = "Peek & Find";
const engine::Color kTextColor{60, 40, 90, 255};
constexpr std::uint8_t kChosen = 255;
// Fading is only a look: a faded button still takes taps.
constexpr std::uint8_t kNotChosen = 110;
// Each row: its name right-aligned at kLabelRight, then two choices, or a value
// between a step down and a step up; the widths let every language's words stand at
// their size.
constexpr float kOptionX1 = 540.0f;
// With a width of 260, centres 540 and 810 span 410..670 and 680..940, which leaves 10 between the
// choices and 10 after the row names that end at 400.
constexpr float kOptionX2 = 810.0f;
constexpr engine::Size kOptionSize{260, 66};
constexpr engine::Size kStepSize{80, 66};
// This puts the steps at 450 and 900; being 80 wide they span 410..490 and 860..940, so their
// outer edges line up with those of the wide choices.
constexpr float kStepOut = 90.0f;  // a step button's centre outside its row's choices
constexpr float kLabelRight = 400.0f;
// The widths that lines of running text are wrapped to, with their sizes: the panel
// is 960 wide with a rim of about 30, and the reset question's 820.
constexpr float kCreditSize = 18.0f;
constexpr float kCreditLeft = 90.0f;
// Credit lines run from 90 to at most 940, inside a panel that spans 32..992.
constexpr float kCreditWidth = 850.0f;
constexpr float kAboutSize = 25.0f;
constexpr float kAboutWidth = 820.0f;
constexpr float kQuestionSize = 32.0f;
constexpr float kQuestionWidth = 680.0f;

// Dims what lies under a view; nothing while the view is closed (at scale 0).
class Shade : public engine::Node {
public:
    explicit Shade(float darkness) : darkness_(darkness) {}
    void draw(engine::RenderSink& sink, const engine::Affine& world, float opacity) const override {
        // The overlay call is given no transform, so a view's zero scale would not hide it by
        // itself. The determinant is 0 as soon as this node or one above it has scale 0; without
        // the test, closed views would darken the page.
        if (world.determinant() != 0.0f) sink.drawBlackOverlay(darkness_ * opacity);
    }

private:
    float darkness_;
};


// Breaks text into lines at spaces, each as wide as the game's font draws it at `size`
// at most `width` (with `lead` before it); a word wider than a line stands alone.
std::vector<std::string> wrapped(const std::string& text, float size, float width, const std::string& lead = {}) {
    // The lead is measured too, so an indented line still ends within the width.
    const auto fits = [&](const std::string& line) {
        return engine::assets().textSize(kFont, size, lead + line).width <= width;
    };
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // The loop also runs with start equal to the size, which handles empty text and a trailing
    // space: the word is then empty, and substr allows that position. Empty text therefore gives
    // one line holding just the lead, never an empty list.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // An empty line takes its word without measuring it; that is how a word that is too wide
        // gets a line of its own instead of looping or being cut.
        if (!line.empty() && !fits(line + " " + word)) {
            lines.push_back(lead + line);
            line.clear();
        }
        // Several spaces in a row give empty words, which are skipped, so they shrink to one
        // space.
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    lines.push_back(lead + line);
    return lines;
}

// As wrapped, in as few lines but each as narrow as they can be, so a paragraph has no
// short last line: the narrowest width (to a pixel) that needs no more lines.
std::vector<std::string> wrappedEvenly(const std::string& text, float size, float width) {
    // The line count at full width is the limit that the search below must not exceed.
    const std::size_t count = wrapped(text, size, width).size();
    // Halving search in which fits always holds a width that keeps to the line count. The lower
    // end, half the width, is taken as too narrow without a test; a short single line just ends
    // near it with its text unchanged. For a width of 680 the gap goes from 340 to under 1 in nine
    // rounds.
    float fits = width;
    float tooNarrow = width / 2;
    while (fits - tooNarrow > 1.0f) {
        const float middle = (fits + tooNarrow) / 2;
        (wrapped(text, size, middle).size() <= count ? fits : tooNarrow) = middle;
    }
    return wrapped(text, size, fits);
}

// Gives the credits as lines ready to show, in file order. Blank lines between entries are kept as
// spacing and those at the end are dropped, so they cannot add an empty last page. A file that is
// not found gives an empty list, which showCreditsPage shows as one blank page.
std::vector<std::string> creditLinesFromFile() {
    std::vector<std::string> out;
    const std::optional<std::string> path = engine::assets().resolve("CREDITS");
    if (!path) return out;
    std::ifstream in(*path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t indent = line.find_first_not_of(' ');
        // A line that is empty or all spaces has no first other character and gets no lead;
        // wrapped then turns it into a single empty line.
        const std::string lead(indent == std::string::npos ? 0 : indent, ' ');
        // The indent is cut off and handed over as the lead, so that every continuation line is
        // indented like the first; wrapped would otherwise lose it as empty words.
        for (const std::string& piece : wrapped(line.substr(lead.size()), kCreditSize, kCreditWidth, lead))
            out.push_back(piece);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

}  // namespace

std::unique_ptr<engine::Scene> SettingsScreen::createScene() { return sceneHolding<SettingsScreen>("grown-ups'"); }

std::unique_ptr<SettingsScreen> SettingsScreen::create() { return engine::create<SettingsScreen>(); }

// Failure shows as a null sprite in the returned button, with nothing added to the parent; callers
// have to check it. The label is the sprite's child, so it moves and bounces with the picture.
SettingsScreen::Button SettingsScreen::addButton(engine::Node& parent, const std::string& word, engine::Vec2 at,
                                                 engine::Size size) {
    Button button;
    auto sprite = engine::Sprite::create("Gate_Button.png");
    auto label = engine::Label::create(word, kFont, 28);
    if (!sprite || !label) return button;
    sprite->setPosition(at);
    fitTo(*sprite, size);
    // The label lives in the sprite's unstretched space, so its centre is half the picture's own
    // size, not half of the requested size.
    const engine::Size own = sprite->contentSize();
    label->setColor(kTextColor);
    label->setPosition(own.width / 2, own.height / 2);
    // The word keeps its shape on a stretched button, and shrinks to fit a narrow one.
    const float sx = std::max(sprite->scaleX(), 1e-3f);
    // The label inherits the sprite's stretch, so it is divided out again below; the floor of
    // 0.001 keeps that division from failing on a zero scale.
    const float sy = std::max(sprite->scaleY(), 1e-3f);
    // The pill is an ellipse: the word keeps to its middle four fifths.
    const float room = size.width * 0.8f / std::max(label->contentSize().width, 1.0f);
    // Only shrinks, never enlarges. On an 80-wide button the word has 64 to stand in: one 128 wide
    // is drawn at half size, one 40 wide keeps its size.
    const float shrink = std::min(1.0f, room);
    label->setScale(shrink / sx, shrink / sy);
    // Taken after fitTo, so it is the stretched scale that pressed must return to.
    button.restScale = {sprite->scaleX(), sprite->scaleY()};
    button.label = sprite->add(std::move(label));
    // The sprite is handed over last, because the local pointer is empty after the move.
    button.sprite = parent.add(std::move(sprite), 1);
    return button;
}

// The anchor says which point of the words stands at the given place: {1, 0.5} makes them end
// there, {0, 0.5} makes them start there, and the default centres them. Null when the label could
// not be made.
engine::Label* SettingsScreen::addText(engine::Node& parent, const std::string& words, engine::Vec2 at, float size,
                                       engine::Vec2 anchor) {
    auto label = engine::Label::create(words, kFont, size);
    if (!label) return nullptr;
    label->setColor(kTextColor);
    label->setAnchor(anchor);
    label->setPosition(at);
    return parent.add(std::move(label), 1);
}

bool SettingsScreen::init() {
    if (!Layer::init()) return false;
    setName("SettingsScreen");
    listenToTouches();
    listenToKeys();

    auto background = engine::Sprite::create("MainBG.png");
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!background || !panel) return false;
    background->setPosition(512, 384);
    fitTo(*background, {1024, 768});
    add(std::move(background), -2);
    // The page is stacked by z-order: background -2, this shade -1, panel 0, words and buttons 1,
    // and the views at 5 and 6 over them all.
    add(std::make_unique<Shade>(0.35f), -1);
    panel->setPosition(512, 384);
    fitTo(*panel, {960, 720});
    add(std::move(panel));

    addText(*this, text(Text::Text_SettingsTitle), {512, 680}, 44);
    const auto rowLabel = [&](Text word, float y) { addText(*this, text(word), {kLabelRight, y}, 30, {1.0f, 0.5f}); };

    rowLabel(Text::Text_Time, 585);
    countdownButton = addButton(*this, text(Text::Text_TwoMinutes), {kOptionX1, 585}, kOptionSize);
    relaxedButton = addButton(*this, text(Text::Text_NoTimeLimit), {kOptionX2, 585}, kOptionSize);

    rowLabel(Text::Text_SayNames, 500);
    namesOnButton = addButton(*this, text(Text::Text_On), {kOptionX1, 500}, kOptionSize);
    namesOffButton = addButton(*this, text(Text::Text_Off), {kOptionX2, 500}, kOptionSize);

    rowLabel(Text::Text_Music, 415);
    musicDownButton = addButton(*this, "-", {kOptionX1 - kStepOut, 415}, kStepSize);
    // Left empty here, like the other two values; refresh fills them at the end of init.
    musicValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 415}, 34);
    musicUpButton = addButton(*this, "+", {kOptionX2 + kStepOut, 415}, kStepSize);

    rowLabel(Text::Text_Sounds, 330);
    effectsDownButton = addButton(*this, "-", {kOptionX1 - kStepOut, 330}, kStepSize);
    effectsValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 330}, 34);
    effectsUpButton = addButton(*this, "+", {kOptionX2 + kStepOut, 330}, kStepSize);

    rowLabel(Text::Text_Language, 245);
    languagePrevButton = addButton(*this, "<", {kOptionX1 - kStepOut, 245}, kStepSize);
    languageValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 245}, 30);
    languageNextButton = addButton(*this, ">", {kOptionX2 + kStepOut, 245}, kStepSize);

    resetButton = addButton(*this, text(Text::Text_ResetProgress), {290, 125}, {360, 74});
    aboutButton = addButton(*this, text(Text::Text_About), {590, 125}, {220, 74});
    backButton = addButton(*this, text(Text::Text_Back), {820, 125}, {220, 74});

    notice = addText(*this, text(Text::Text_ResetDone), {512, 190}, 26);
    if (notice) notice->setVisible(false);
    // Below the page's panel, clear of its rim.
    if (auto notSaved = makeStoreNotice({512, 27})) add(std::move(notSaved), 1);

    // addButton reports failure only through a null sprite, so every button is checked in one
    // place before anything uses it.
    for (const Button* b : {&countdownButton, &relaxedButton, &namesOnButton, &namesOffButton, &musicDownButton,
                            &musicUpButton, &effectsDownButton, &effectsUpButton, &languagePrevButton,
                            &languageNextButton, &resetButton, &aboutButton, &backButton})
        if (!b->sprite) return false;
    if (!musicValue || !effectsValue || !languageValue || !notice) return false;
    if (!buildConfirm() || !buildAbout()) return false;
    // Has to follow the checks above, since refresh uses the buttons and value labels directly.
    refresh();
    return true;
}

// The view's shade is at -1, its panel at 0, and callers add words and buttons at 1. If either the
// layer or the picture fails, null comes back and nothing has been added to the page.
engine::Layer* SettingsScreen::addView(const std::string& name, int z, float shade, engine::Size panelSize) {
    auto layer = engine::Layer::create();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!layer || !panel) return nullptr;
    engine::Layer* view = add(std::move(layer), z);
    view->setName(name);
    view->add(std::make_unique<Shade>(shade), -1);
    panel->setPosition(512, 384);
    fitTo(*panel, panelSize);
    view->add(std::move(panel));
    view->setScale(0.0f);
    return view;
}

bool SettingsScreen::buildConfirm() {
    confirmLayer = addView("ConfirmReset", 5, 0.5f, {820, 360});
    if (!confirmLayer) return false;
    // The number of lines depends on the language. They stand 44 apart from 470 down, so three
    // lines end at 382; a fourth would stand at 338, right on the buttons' upper edge at 336.
    const std::vector<std::string> question =
        wrappedEvenly(text(Text::Text_ResetQuestion), kQuestionSize, kQuestionWidth);
    for (std::size_t i = 0; i < question.size(); ++i)
        addText(*confirmLayer, question[i], {512, 470 - 44 * static_cast<float>(i)}, kQuestionSize);
    confirmYesButton = addButton(*confirmLayer, text(Text::Text_ResetYes), {352, 300}, {300, 72});
    confirmNoButton = addButton(*confirmLayer, text(Text::Text_Cancel), {672, 300}, {300, 72});
    return confirmYesButton.sprite && confirmNoButton.sprite;
}

bool SettingsScreen::buildAbout() {
    aboutLayer = addView("About", 5, 0.5f, {960, 720});
    if (!aboutLayer) return false;

    addText(*aboutLayer, std::string(kGameTitle) + " \xE2\x80\x94 " + textWith(Text::Text_Version, HO_VERSION),
            {512, 680}, 36);
    // For parents: what the game is, what it sends and shows, its licences in short.
    float y = 615;
    // Fourteen lines in all put the last one at 615 - 13 * 33 - 2 * 18 = 150, just above the
    // buttons' upper edge at 130; keep longer texts or translations within that.
    for (const Text paragraph : {Text::Text_AboutGame, Text::Text_AboutPrivacy, Text::Text_AboutLicences}) {
        for (const std::string& line : wrappedEvenly(text(paragraph), kAboutSize, kAboutWidth)) {
            aboutText.push_back(addText(*aboutLayer, line, {512, y}, kAboutSize));
            y -= 33;
        }
        y -= 18;
    }
    creditsButton = addButton(*aboutLayer, text(Text::Text_Credits), {390, 95}, {230, 70});
    aboutBackButton = addButton(*aboutLayer, text(Text::Text_Back), {634, 95}, {230, 70});
    return creditsButton.sprite && aboutBackButton.sprite && buildCredits();
}

bool SettingsScreen::buildCredits() {
    // One step above the about view's 5: the about view stays open underneath and is there again
    // when this one closes.
    creditsLayer = addView("Credits", 6, 0.3f, {960, 720});
    if (!creditsLayer) return false;

    addText(*creditsLayer, text(Text::Text_Licences), {512, 680}, 30);
    addText(*creditsLayer, "SDL2, SDL2_image, SDL2_ttf, SDL2_mixer: zlib \xC2\xB7 pugixml: MIT", {512, 640}, 22);
    credits = creditLinesFromFile();
    // One fixed set of labels serves every page and only its words change. The eleven rows run
    // from 590 down to 190, clear of the buttons.
    for (int i = 0; i < kCreditLinesPerPage; ++i) {
        engine::Label* line =
            addText(*creditsLayer, "", {kCreditLeft, 590 - 40 * static_cast<float>(i)}, kCreditSize, {0.0f, 0.5f});
        // Checked at once because showCreditsPage writes to every row without a test.
        if (!line) return false;
        creditLines.push_back(line);
    }
    creditsPrevButton = addButton(*creditsLayer, "<", {300, 95}, kStepSize);
    creditsBackButton = addButton(*creditsLayer, text(Text::Text_Back), {512, 95}, {210, 70});
    creditsNextButton = addButton(*creditsLayer, ">", {724, 95}, kStepSize);
    if (!creditsPrevButton.sprite || !creditsBackButton.sprite || !creditsNextButton.sprite) return false;
    // Needs the credits, all the rows and both arrows in place, so it comes last.
    showCreditsPage(0);
    return true;
}

void SettingsScreen::showCreditsPage(int page) {
    // Rounds up: 22 lines give 2 pages and 23 give 3. No lines would give 0, and the minimum of 1
    // keeps the upper bound of the clamp below from falling under its lower one.
    const int pages = std::max<int>(1, static_cast<int>((credits.size() + kCreditLinesPerPage - 1) / kCreditLinesPerPage));
    // Callers may pass one page too few or too many; the first or last page then simply stays.
    creditsPage = std::clamp(page, 0, pages - 1);
    for (int i = 0; i < kCreditLinesPerPage; ++i) {
        const std::size_t n = static_cast<std::size_t>(creditsPage * kCreditLinesPerPage + i);
        // Rows past the end are emptied, or they would keep the previous page's words. With 23
        // lines, the third page fills one row and clears ten.
        creditLines[static_cast<std::size_t>(i)]->setText(n < credits.size() ? credits[n] : std::string());
    }
    creditsPrevButton.sprite->setOpacity(creditsPage > 0 ? kChosen : kNotChosen);
    creditsNextButton.sprite->setOpacity(creditsPage < pages - 1 ? kChosen : kNotChosen);
}

// Repaints every choice from the stored settings, so it can be called after any change without
// knowing which one it was.
void SettingsScreen::refresh() {
    const bool relaxed = relaxedClockChosen();
    countdownButton.sprite->setOpacity(relaxed ? kNotChosen : kChosen);
    relaxedButton.sprite->setOpacity(relaxed ? kChosen : kNotChosen);
    const bool names = spokenNamesChosen();
    namesOnButton.sprite->setOpacity(names ? kChosen : kNotChosen);
    namesOffButton.sprite->setOpacity(names ? kNotChosen : kChosen);
    musicValue->setText(std::to_string(readSetting(kMusicLevelSetting)));
    effectsValue->setText(std::to_string(readSetting(kEffectsLevelSetting)));
    const int language = readSetting(kLanguageSetting);
    // The "like the device" value is no language of its own, so it gets a translated phrase in
    // place of a language name.
    languageValue->setText(language == Language_System ? text(Text::Text_DeviceLanguage)
                                                       : languageName(static_cast<LanguageValue>(language)));
}

void SettingsScreen::pressed(const Button& button) {
    using namespace engine::actions;
    // onTouchBegan calls this as part of its hit test, so the sound and the bounce start before
    // the button's own action runs.
    engine::audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
    // From the button's own scale: a press during the last one's bounce does not shrink it.
    const float sx = button.restScale.x;
    const float sy = button.restScale.y;
    // Ends a bounce still under way, so that two actions do not set the scale at once.
    button.sprite->stopAllActions();
    // Shrinks to nine tenths and returns, 0.2 s in all. Both targets are absolute scales, so the
    // button ends at its rest scale however often it is pressed.
    button.sprite->runAction(sequenceOf(scaleTo(0.1f, sx * 0.9f, sy * 0.9f), scaleTo(0.1f, sx, sy)));
}

void SettingsScreen::stepLevel(const Setting& setting, int by) {
    writeSetting(setting, readSetting(setting) + by);
    // While isMusic is off the new level is only stored and the engine's volumes are left as they
    // are, since the sound switch works through those volumes.
    if (isMusic) {
        engine::audio().setBackgroundMusicVolume(musicVolumeLevel());
        engine::audio().setEffectsVolume(effectsVolumeLevel());
    }
}

void SettingsScreen::stepLanguage(int by) {
    const int count = kLanguageCount + 1;  // "like the device" and each language
    // Steps round in a ring. Adding count keeps the sum from going negative, as the remainder of a
    // negative number is negative in C++: one step back from 0 gives count - 1, the last language.
    writeSetting(kLanguageSetting, (readSetting(kLanguageSetting) + by + count) % count);
    // Must come before the new page is created, because that page fetches its words while it is
    // being built.
    applyLanguage();
    // Every word of the page changes: build it again in the new language.
    engine::director().replaceScene(createScene());
}

bool SettingsScreen::onTouchBegan(const engine::Touch& touch) {
    // A button of `view` (the page itself or an open view) under the touch, pressed.
    const auto tappedOn = [&](const engine::Node& view, const Button& button) {
        // The touch is converted into the space of the view that holds the button, where the
        // button's position is given.
        if (!hits(button.sprite, view.convertToNodeSpace(touch.location))) return false;
        pressed(button);
        return true;
    };
    const auto tapped = [&](const Button& button) { return tappedOn(*this, button); };

    // Open views are asked from front to back. Credits must come before about, because both are
    // open while the credits show and the about view would otherwise take the touch.
    if (confirmLayer->scale() > 0.0f) {
        const auto tappedHere = [&](const Button& button) { return tappedOn(*confirmLayer, button); };
        if (tappedHere(confirmYesButton)) {
            progress::forgetAll();
            clearAlbum();
            // Stores the wiped progress and album right away instead of leaving it to a later
            // flush.
            engine::store().flush();
            confirmLayer->setScale(0.0f);
            notice->setVisible(true);
            // Drops the hide still waiting from an earlier reset. After resets at 0 s and 2 s the
            // old one would hide the notice at 2.5 s instead of 4.5 s.
            notice->stopAllActions();
            notice->runAction(engine::actions::sequenceOf(engine::actions::delay(2.5f), engine::actions::hide()));
        } else if (tappedHere(confirmNoButton)) {
            confirmLayer->setScale(0.0f);
        }
        // Taken even when no button was hit, so a tap beside the question cannot reach the page
        // below.
        return true;
    }
    if (creditsLayer->scale() > 0.0f) {
        const auto tappedHere = [&](const Button& button) { return tappedOn(*creditsLayer, button); };
        if (tappedHere(creditsBackButton)) {
            creditsLayer->setScale(0.0f);
        } else if (tappedHere(creditsPrevButton)) {
            showCreditsPage(creditsPage - 1);
        } else if (tappedHere(creditsNextButton)) {
            showCreditsPage(creditsPage + 1);
        }
        return true;
    }
    if (aboutLayer->scale() > 0.0f) {
        const auto tappedHere = [&](const Button& button) { return tappedOn(*aboutLayer, button); };
        if (tappedHere(aboutBackButton)) {
            aboutLayer->setScale(0.0f);
        } else if (tappedHere(creditsButton)) {
            // Turned back to the first page before the view shows, wherever the reader left off
            // last time.
            showCreditsPage(0);
            creditsLayer->setScale(1.0f);
        }
        return true;
    }

    // A hit also plays the press, so this has to stay one else-if chain: at most one button
    // answers a touch.
    if (tapped(countdownButton)) {
        writeSetting(kTimerModeSetting, TimerMode_Countdown);
    } else if (tapped(relaxedButton)) {
        writeSetting(kTimerModeSetting, TimerMode_Relaxed);
    } else if (tapped(namesOnButton)) {
        writeSetting(kSpeakNamesSetting, 1);
    } else if (tapped(namesOffButton)) {
        writeSetting(kSpeakNamesSetting, 0);
    } else if (tapped(musicDownButton)) {
        stepLevel(kMusicLevelSetting, -1);
    } else if (tapped(musicUpButton)) {
        stepLevel(kMusicLevelSetting, 1);
    } else if (tapped(effectsDownButton)) {
        stepLevel(kEffectsLevelSetting, -1);
    } else if (tapped(effectsUpButton)) {
        stepLevel(kEffectsLevelSetting, 1);
    } else if (tapped(languagePrevButton)) {
        stepLanguage(-1);
        // Skips refresh: the page that replaces this one paints itself from the settings in its
        // own init.
        return true;
    } else if (tapped(languageNextButton)) {
        stepLanguage(1);
        return true;
    } else if (tapped(resetButton)) {
        confirmLayer->setScale(1.0f);
    } else if (tapped(aboutButton)) {
        aboutLayer->setScale(1.0f);
    } else if (tapped(backButton)) {
        leave();
    }
    // Also runs when nothing was hit or a view was opened; it only repaints what is stored.
    refresh();
    return true;
}

void SettingsScreen::leave() { engine::director().replaceScene(router::mainMenu(), kBackFadeSeconds); }

// Closes one view for each press, in the same front-to-back order as touches: from the credits it
// takes one press to reach the about view, a second for the page and a third to leave.
void SettingsScreen::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::KeyCode_Back) return;
    // The back key closes an open view first, then leaves.
    if (confirmLayer->scale() > 0.0f) {
        // Same as Cancel: the question closes and nothing is forgotten.
        confirmLayer->setScale(0.0f);
    } else if (creditsLayer->scale() > 0.0f) {
        creditsLayer->setScale(0.0f);
    } else if (aboutLayer->scale() > 0.0f) {
        aboutLayer->setScale(0.0f);
    } else {
        leave();
    }
}
