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
#define HO_VERSION "0"
#endif

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr const char* kGameTitle = "Peek & Find";
const engine::Color kTextColor{60, 40, 90, 255};
constexpr std::uint8_t kChosen = 255;
constexpr std::uint8_t kNotChosen = 110;
constexpr float kOptionX1 = 560.0f;
constexpr float kOptionX2 = 800.0f;
constexpr engine::Size kOptionSize{220, 66};
constexpr engine::Size kStepSize{80, 66};
constexpr float kLabelRight = 420.0f;
constexpr std::size_t kCreditColumns = 74;
constexpr std::size_t kAboutColumns = 62;

// Dims what lies under a view; nothing while the view is closed (at scale 0).
class Shade : public engine::Node {
public:
    explicit Shade(float darkness) : darkness_(darkness) {}
    void draw(engine::RenderSink& sink, const engine::Affine& world, float opacity) const override {
        if (world.determinant() != 0.0f) sink.drawBlackOverlay(darkness_ * opacity);
    }

private:
    float darkness_;
};


// Breaks text into lines of at most `columns` characters at spaces (UTF-8 counted by
// code point); a word longer than a line stands alone.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
    const auto width = [](const std::string& s) {
        return static_cast<std::size_t>(
            std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && width(line) + 1 + width(word) > columns) {
            lines.push_back(line);
            line.clear();
        }
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> creditLinesFromFile() {
    std::vector<std::string> out;
    const std::optional<std::string> path = engine::assets().resolve("CREDITS");
    if (!path) return out;
    std::ifstream in(*path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::string lead(indent == std::string::npos ? 0 : indent, ' ');
        for (const std::string& piece : wrapped(line, kCreditColumns - lead.size())) out.push_back(lead + piece);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

}  // namespace

std::unique_ptr<engine::Scene> SettingsScreen::createScene() { return sceneHolding<SettingsScreen>("grown-ups'"); }

std::unique_ptr<SettingsScreen> SettingsScreen::create() { return engine::create<SettingsScreen>(); }

SettingsScreen::Button SettingsScreen::addButton(engine::Node& parent, const std::string& word, engine::Vec2 at,
                                                 engine::Size size) {
    Button button;
    auto sprite = engine::Sprite::create("Gate_Button.png");
    auto label = engine::Label::create(word, kFont, 28);
    if (!sprite || !label) return button;
    sprite->setPosition(at);
    fitTo(*sprite, size);
    const engine::Size own = sprite->contentSize();
    label->setColor(kTextColor);
    label->setPosition(own.width / 2, own.height / 2);
    // The word keeps its shape on a stretched button, and shrinks to fit a narrow one.
    const float sx = std::max(sprite->scaleX(), 1e-3f);
    const float sy = std::max(sprite->scaleY(), 1e-3f);
    // The pill is an ellipse: the word keeps to its middle four fifths.
    const float room = size.width * 0.8f / std::max(label->contentSize().width, 1.0f);
    const float shrink = std::min(1.0f, room);
    label->setScale(shrink / sx, shrink / sy);
    button.label = sprite->add(std::move(label));
    button.sprite = parent.add(std::move(sprite), 1);
    return button;
}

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
    musicDownButton = addButton(*this, "-", {kOptionX1 - 70, 415}, kStepSize);
    musicValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 415}, 34);
    musicUpButton = addButton(*this, "+", {kOptionX2 + 70, 415}, kStepSize);

    rowLabel(Text::Text_Sounds, 330);
    effectsDownButton = addButton(*this, "-", {kOptionX1 - 70, 330}, kStepSize);
    effectsValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 330}, 34);
    effectsUpButton = addButton(*this, "+", {kOptionX2 + 70, 330}, kStepSize);

    rowLabel(Text::Text_Language, 245);
    languagePrevButton = addButton(*this, "<", {kOptionX1 - 70, 245}, kStepSize);
    languageValue = addText(*this, "", {(kOptionX1 + kOptionX2) / 2, 245}, 30);
    languageNextButton = addButton(*this, ">", {kOptionX2 + 70, 245}, kStepSize);

    resetButton = addButton(*this, text(Text::Text_ResetProgress), {280, 125}, {340, 74});
    aboutButton = addButton(*this, text(Text::Text_About), {575, 125}, {220, 74});
    backButton = addButton(*this, text(Text::Text_Back), {805, 125}, {220, 74});

    notice = addText(*this, text(Text::Text_ResetDone), {512, 190}, 26);
    if (notice) notice->setVisible(false);
    // Below the page's panel, clear of its rim.
    if (auto notSaved = makeStoreNotice({512, 27})) add(std::move(notSaved), 1);

    for (const Button* b : {&countdownButton, &relaxedButton, &namesOnButton, &namesOffButton, &musicDownButton,
                            &musicUpButton, &effectsDownButton, &effectsUpButton, &languagePrevButton,
                            &languageNextButton, &resetButton, &aboutButton, &backButton})
        if (!b->sprite) return false;
    if (!musicValue || !effectsValue || !languageValue || !notice) return false;
    if (!buildConfirm() || !buildAbout()) return false;
    refresh();
    return true;
}

bool SettingsScreen::buildConfirm() {
    auto layer = engine::Layer::create();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!layer || !panel) return false;
    confirmLayer = add(std::move(layer), 5);
    confirmLayer->setName("ConfirmReset");
    confirmLayer->add(std::make_unique<Shade>(0.5f), -1);
    panel->setPosition(512, 384);
    fitTo(*panel, {820, 360});
    confirmLayer->add(std::move(panel));
    const std::vector<std::string> question = wrapped(text(Text::Text_ResetQuestion), 34);
    for (std::size_t i = 0; i < question.size(); ++i)
        addText(*confirmLayer, question[i], {512, 470 - 44 * static_cast<float>(i)}, 32);
    confirmYesButton = addButton(*confirmLayer, text(Text::Text_ResetYes), {390, 300}, {230, 72});
    confirmNoButton = addButton(*confirmLayer, text(Text::Text_Cancel), {634, 300}, {230, 72});
    confirmLayer->setScale(0.0f);
    return confirmYesButton.sprite && confirmNoButton.sprite;
}

bool SettingsScreen::buildAbout() {
    auto layer = engine::Layer::create();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!layer || !panel) return false;
    aboutLayer = add(std::move(layer), 5);
    aboutLayer->setName("About");
    aboutLayer->add(std::make_unique<Shade>(0.5f), -1);
    panel->setPosition(512, 384);
    fitTo(*panel, {960, 720});
    aboutLayer->add(std::move(panel));

    addText(*aboutLayer, std::string(kGameTitle) + " \xE2\x80\x94 " + textWith(Text::Text_Version, HO_VERSION),
            {512, 680}, 36);
    // For parents: what the game is, what it sends and shows, its licences in short.
    float y = 615;
    for (const Text paragraph : {Text::Text_AboutGame, Text::Text_AboutPrivacy, Text::Text_AboutLicences}) {
        for (const std::string& line : wrapped(text(paragraph), kAboutColumns)) {
            aboutText.push_back(addText(*aboutLayer, line, {512, y}, 25));
            y -= 33;
        }
        y -= 18;
    }
    creditsButton = addButton(*aboutLayer, text(Text::Text_Credits), {390, 95}, {230, 70});
    aboutBackButton = addButton(*aboutLayer, text(Text::Text_Back), {634, 95}, {230, 70});
    aboutLayer->setScale(0.0f);
    return creditsButton.sprite && aboutBackButton.sprite && buildCredits();
}

bool SettingsScreen::buildCredits() {
    auto layer = engine::Layer::create();
    auto panel = engine::Sprite::create("Gate_Panel.png");
    if (!layer || !panel) return false;
    creditsLayer = add(std::move(layer), 6);
    creditsLayer->setName("Credits");
    creditsLayer->add(std::make_unique<Shade>(0.3f), -1);
    panel->setPosition(512, 384);
    fitTo(*panel, {960, 720});
    creditsLayer->add(std::move(panel));

    addText(*creditsLayer, text(Text::Text_Licences), {512, 680}, 30);
    addText(*creditsLayer, "SDL2, SDL2_image, SDL2_ttf, SDL2_mixer: zlib \xC2\xB7 pugixml: MIT", {512, 640}, 22);
    credits = creditLinesFromFile();
    for (int i = 0; i < kCreditLinesPerPage; ++i) {
        engine::Label* line = addText(*creditsLayer, "", {110, 590 - 40 * static_cast<float>(i)}, 20, {0.0f, 0.5f});
        if (!line) return false;
        creditLines.push_back(line);
    }
    creditsPrevButton = addButton(*creditsLayer, "<", {300, 95}, kStepSize);
    creditsBackButton = addButton(*creditsLayer, text(Text::Text_Back), {512, 95}, {210, 70});
    creditsNextButton = addButton(*creditsLayer, ">", {724, 95}, kStepSize);
    creditsLayer->setScale(0.0f);
    if (!creditsPrevButton.sprite || !creditsBackButton.sprite || !creditsNextButton.sprite) return false;
    showCreditsPage(0);
    return true;
}

void SettingsScreen::showCreditsPage(int page) {
    const int pages = std::max<int>(1, static_cast<int>((credits.size() + kCreditLinesPerPage - 1) / kCreditLinesPerPage));
    creditsPage = std::clamp(page, 0, pages - 1);
    for (int i = 0; i < kCreditLinesPerPage; ++i) {
        const std::size_t n = static_cast<std::size_t>(creditsPage * kCreditLinesPerPage + i);
        creditLines[static_cast<std::size_t>(i)]->setText(n < credits.size() ? credits[n] : std::string());
    }
    creditsPrevButton.sprite->setOpacity(creditsPage > 0 ? kChosen : kNotChosen);
    creditsNextButton.sprite->setOpacity(creditsPage < pages - 1 ? kChosen : kNotChosen);
}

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
    languageValue->setText(language == Language_System ? text(Text::Text_DeviceLanguage)
                                                       : languageName(static_cast<LanguageValue>(language)));
}

void SettingsScreen::pressed(const Button& button) {
    using namespace engine::actions;
    engine::audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
    const float sx = button.sprite->scaleX();
    const float sy = button.sprite->scaleY();
    button.sprite->stopAllActions();
    button.sprite->runAction(sequenceOf(scaleTo(0.1f, sx * 0.9f, sy * 0.9f), scaleTo(0.1f, sx, sy)));
}

void SettingsScreen::stepLevel(const Setting& setting, int by) {
    writeSetting(setting, readSetting(setting) + by);
    if (isMusic) {
        engine::audio().setBackgroundMusicVolume(musicVolumeLevel());
        engine::audio().setEffectsVolume(effectsVolumeLevel());
    }
}

void SettingsScreen::stepLanguage(int by) {
    const int count = kLanguageCount + 1;  // "like the device" and each language
    writeSetting(kLanguageSetting, (readSetting(kLanguageSetting) + by + count) % count);
    applyLanguage();
    // Every word of the page changes: build it again in the new language.
    engine::director().replaceScene(createScene());
}

bool SettingsScreen::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    const auto tapped = [&](const Button& button) {
        if (!hits(button.sprite, p)) return false;
        pressed(button);
        return true;
    };

    if (confirmLayer->scale() > 0.0f) {
        const engine::Vec2 q = confirmLayer->convertToNodeSpace(touch.location);
        const auto tappedHere = [&](const Button& button) {
            if (!hits(button.sprite, q)) return false;
            pressed(button);
            return true;
        };
        if (tappedHere(confirmYesButton)) {
            progress::forgetAll();
            clearAlbum();
            engine::store().flush();
            confirmLayer->setScale(0.0f);
            notice->setVisible(true);
            notice->stopAllActions();
            notice->runAction(engine::actions::sequenceOf(engine::actions::delay(2.5f), engine::actions::hide()));
        } else if (tappedHere(confirmNoButton)) {
            confirmLayer->setScale(0.0f);
        }
        return true;
    }
    if (creditsLayer->scale() > 0.0f) {
        const engine::Vec2 q = creditsLayer->convertToNodeSpace(touch.location);
        if (hits(creditsBackButton.sprite, q)) {
            pressed(creditsBackButton);
            creditsLayer->setScale(0.0f);
        } else if (hits(creditsPrevButton.sprite, q)) {
            pressed(creditsPrevButton);
            showCreditsPage(creditsPage - 1);
        } else if (hits(creditsNextButton.sprite, q)) {
            pressed(creditsNextButton);
            showCreditsPage(creditsPage + 1);
        }
        return true;
    }
    if (aboutLayer->scale() > 0.0f) {
        const engine::Vec2 q = aboutLayer->convertToNodeSpace(touch.location);
        if (hits(aboutBackButton.sprite, q)) {
            pressed(aboutBackButton);
            aboutLayer->setScale(0.0f);
        } else if (hits(creditsButton.sprite, q)) {
            pressed(creditsButton);
            showCreditsPage(0);
            creditsLayer->setScale(1.0f);
        }
        return true;
    }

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
    refresh();
    return true;
}

void SettingsScreen::leave() { engine::director().replaceScene(router::mainMenu(), kBackFadeSeconds); }

void SettingsScreen::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::KeyCode_Back) return;
    // The back key closes an open view first, then leaves.
    if (confirmLayer->scale() > 0.0f) {
        confirmLayer->setScale(0.0f);
    } else if (creditsLayer->scale() > 0.0f) {
        creditsLayer->setScale(0.0f);
    } else if (aboutLayer->scale() > 0.0f) {
        aboutLayer->setScale(0.0f);
    } else {
        leave();
    }
}
