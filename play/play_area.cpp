#include "play/play_area.h"

#include <string>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/scaling.h"
#include "app/scene_shell.h"
#include "app/settings.h"
#include "engine/director.h"
#include "play/number_text.h"
#include "play/placement_table.h"

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr float kFontSize = 20.0f;
constexpr engine::Color kWhite{255, 255, 255, 255};
// Picture row (from the top) of the middle of the theme's name in a level background.
constexpr float kThemePlateRow = 41.0f;

}  // namespace

std::unique_ptr<engine::Scene> PlayArea::createScene() { return sceneHolding<PlayArea>("play"); }

std::unique_ptr<PlayArea> PlayArea::create() { return engine::create<PlayArea>(); }

PlayArea::PlayArea() : touchPosition(0.0f, 0.0f) {}

PlayArea::~PlayArea() = default;

int PlayArea::objectCountForLevel(int level) {
    switch (level) {
        case 13:
        case 19:
        case 26:
            return 9;
        case 18:
            return 11;
        default:
            return 10;
    }
}

bool PlayArea::addLabel(engine::Label*& member, const char* text, engine::Vec2 design) {
    auto label = engine::Label::create(text, kFont, kFontSize);
    if (!label) return false;
    label->setPosition(designPoint(design));
    setRatioScale(*label);
    member = add(std::move(label));
    member->setColor(kWhite);
    return true;
}

bool PlayArea::init() {
    if (!Layer::init()) return false;
    setName("PlayArea");

    // Levels outside the table are pulled back to its nearest end, so the scene never
    // looks up a row or a picture that does not exist.
    if (WhichLevel > kLevelCount) WhichLevel = kLevelCount;
    if (WhichLevel < 1) WhichLevel = 1;

    hintCount = kStartHints;
    objectCount = objectCountForLevel(WhichLevel);

    listenToTouches();
    listenToKeys();

    const engine::Size window = engine::director().windowSize();
    const engine::Vec2 centre{window.width / 2.0f, window.height / 2.0f};

    auto background = engine::Sprite::create("Hb_Background" + std::to_string(WhichLevel) + ".png");
    if (!background) return false;
    background->setPosition(centre);
    background->setScale(1.0f);
    backgroundSprite = add(std::move(background));
    // The theme's name in the top band, in the language shown: a plate over the name
    // the background carries, in the background's own pixels.
    if (auto theme = engine::Sprite::create("Hb_Theme" + std::to_string(WhichLevel) + ".png")) {
        const engine::Size picture = backgroundSprite->contentSize();
        theme->setPosition(picture.width / 2.0f, picture.height - kThemePlateRow);
        themePlate = backgroundSprite->add(std::move(theme));
    }

    auto scorePanel = engine::Sprite::create("Hb_ScorePanel.png");
    if (!scorePanel) return false;
    scorePanel->setPosition(designPoint(512.0f, 47.5f));
    setRatioScale(*scorePanel);
    scorePanelSprite = add(std::move(scorePanel));

    auto bottomPanel = engine::Sprite::create("Hb_BottomPanel.png");
    if (!bottomPanel) return false;
    bottomPanel->setPosition(designPoint(518.0f, 721.5f));
    setRatioScale(*bottomPanel);
    bottomPanelSprite = add(std::move(bottomPanel));

    createPanel();
    createObject();

    if (!addLabel(scoreLabel, "00", {255.0f, 30.5f})) return false;
    scoreLabel->setText(decimalText(Score));
    if (!addLabel(minutesLabel, "1", {142.5f, 29.0f})) return false;
    if (!addLabel(colonLabel, ":", {154.0f, 31.5f})) return false;
    if (!addLabel(secondsLabel, "59", {169.5f, 30.0f})) return false;

    auto pause = engine::Sprite::create("Hb_Pause.png");
    if (!pause) return false;
    pause->setPosition(designPoint(939.0f, 41.0f));
    setRatioScale(*pause);
    pauseButton = add(std::move(pause));

    if (!addLabel(hintCountLabel, "5", {804.5f, 29.5f})) return false;
    hintCountLabel->setText(decimalText(hintCount));

    auto popup = engine::Layer::create();
    if (!popup) return false;
    popupLayer = add(std::move(popup));
    popupLayer->setScale(0.0f);

    auto popupSprite = [this](const char* file, engine::Vec2 position) -> engine::Sprite* {
        auto sprite = engine::Sprite::create(file);
        if (!sprite) return nullptr;
        sprite->setPosition(position);
        setRatioScale(*sprite);
        return popupLayer->add(std::move(sprite));
    };
    popupShade = popupSprite("Ms_BlackBg.png", centre);
    popupBackground = popupSprite("Hb_PopupBG.png", centre);
    playGlow = popupSprite("Hb_PlayGlow.png", designPoint(kCompletePlayAt));
    if (playGlow) playGlow->setVisible(false);
    popupBanner = popupSprite("Hb_PopupReady.png", designPoint(522.0f, 471.0f));
    if (popupBanner) popupBanner->setVisible(false);
    bannerStars = popupSprite("Hb_PopupStars.png", designPoint(kBannerStarsAt));
    if (bannerStars) bannerStars->setVisible(false);
    replayButton = popupSprite("Hb_Replay.png", designPoint(326.5f, 270.5f));
    menuButton = popupSprite("Hb_MEnu.png", designPoint(694.5f, 271.5f));
    playButton = popupSprite("Hb_Play.png", designPoint(505.5f, 406.5f));
    if (!popupShade || !popupBackground || !playGlow || !popupBanner || !bannerStars || !replayButton ||
        !menuButton || !playButton)
        return false;

    auto hint = engine::Sprite::create("hintdummy.png");
    if (!hint) return false;
    hint->setPosition(designPoint(810.0f, 43.5f));
    hint->setScaleX(SCALE_RATIO_X);
    hint->setScaleY(SCALE_RATIO_Y);
    hintButton = add(std::move(hint));
    hintButton->setVisible(false);

    // The x ratio plus half the y ratio, as the effects were tuned.
    const float particleScale = SCALE_RATIO_X + SCALE_RATIO_Y / 2.0f;

    auto hintEffect = engine::ParticleSystem::create("hint.plist");
    if (!hintEffect) return false;
    hintEffect->setScale(particleScale);
    hintParticle = add(std::move(hintEffect));
    hintParticle->stop();

    auto foundEffect = engine::ParticleSystem::create("fruit.plist");
    if (!foundEffect) return false;
    foundEffect->setScale(particleScale);
    foundEffect->setPosition(scoreLabel->position());
    foundParticle = add(std::move(foundEffect));
    foundParticle->stop();

    isRelaxedClock = relaxedClockChosen();
    if (isRelaxedClock) {
        minutesLabel->setText(zeroLedText(0));
        secondsLabel->setText(zeroLedText(0));
    } else {
        timerMinutes = kStartMinutes;
        timerSeconds = kStartSeconds;
    }
    schedule([this] { setTimer(); }, 1.0f, "setTimer");
    return true;
}
