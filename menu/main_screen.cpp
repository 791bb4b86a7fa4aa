/*
 * Builds the main menu and sets it moving. init() places most of the buttons a full window away
 * from their resting points and slides them in, adds the grown-ups' button and the closed quit
 * popup, and schedules StartAction() for the endless idle motion. StartAction() and the popup's
 * back-key code use their nodes without checking them, so init() must fail whenever one of those
 * is missing.
 */
#include "menu/main_screen.h"

#include <algorithm>

#include "app/ad_listener.h"
#include "app/globals.h"
#include "app/layout_tables.h"
#include "app/parental_gate.h"
#include "app/scaling.h"
#include "app/scene_shell.h"
#include "app/settings.h"
#include "app/texts.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/services.h"

namespace {

// Start position of a slide-in: the resting point pushed off the window by offset.
// Worked in double precision, then rounded to the node's float.
float offWindow(float ratio, double design, double offset) {
    // The offset is a whole window width or height: w starts a sprite off to the right, h above
    // and -h below. At ratio 1, a design x of 500 in a window 1024 wide starts at 1524.
    return static_cast<float>(static_cast<double>(ratio) * design + offset);
}

}  // namespace

std::unique_ptr<engine::Scene> MainScreen::createScene() { return sceneHolding<MainScreen>("main menu"); }

// Empties the gate's hook while this screen is still whole, since the destructor body runs before
// members and base class are destroyed. The hook then cannot be called into a screen that is being
// torn down.
MainScreen::~MainScreen() {
    if (grownUpsGate) grownUpsGate->setGoneHook({});
}

// Lists the pictures that init() and addGrownUpsButton() put on the menu, and has to be kept in
// step with them. The sound picture is chosen by isMusic just as in init(). The quit popup's
// pictures are not included, as the popup starts closed.
std::vector<std::string> MainScreen::picturesShownFirst() {
    return {"MainBG.png",  "MainChar.png", "Hb_Play.png",  "MainTitle.png",  "Hb_Share.png",
            isMusic ? "Hb_SoundOn.png" : "Hb_SoundOff.png", "Hb_RateUs.png", "Hb_Album.png", "Gate_Button.png"};
}

std::unique_ptr<MainScreen> MainScreen::create() { return engine::create<MainScreen>(); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    setName("MainScreen");

    requestInterstitial(kHomePlacement);

    listenToTouches();
    listenToKeys();

    // The flag is true once the music has been started; init() then leaves the track alone and
    // does not start it over.
    if (!isFirstTime) {
        isFirstTime = true;
        engine::audio().playBackgroundMusic("BackgroundSound.mp3", true);
    }
    if (isMusic) {
        engine::audio().setEffectsVolume(effectsVolumeLevel());
        engine::audio().setBackgroundMusicVolume(musicVolumeLevel());
    }

    const engine::Size window = engine::director().windowSize();
    const double w = window.width;
    const double h = window.height;
    const float rx = SCALE_RATIO_X;
    const float ry = SCALE_RATIO_Y;

    // Added in drawing order, back to front; the buttons slide in over 1 s. A sprite
    // that cannot be made fails the whole screen, as on every other screen.
    bool whole = true;
    // On failure this only clears whole and leaves member as it was. Building carries on, and a
    // single check after the last sprite rejects the screen.
    const auto place = [&](engine::Sprite*& member, const char* picture, engine::Vec2 at, float sx, float sy) {
        auto sprite = engine::Sprite::create(picture);
        if (!sprite) {
            whole = false;
            return;
        }
        sprite->setPosition(at);
        sprite->setScale(sx, sy);
        member = add(std::move(sprite));
    };
    // Skips a null sprite because it is called before whole has been checked.
    const auto slideTo = [](engine::Sprite* sprite, engine::Vec2 rest) {
        if (sprite) sprite->runAction(engine::actions::sequenceOf(engine::actions::moveTo(1.0f, rest)));
    };

    place(backgroundSprite, "MainBG.png", {window.width / 2, window.height / 2}, 1.0f, 1.0f);
    place(character, "MainChar.png", {rx * layout::kMenuCharAt.x, ry * layout::kMenuCharAt.y}, rx, ry);

    place(playButton, "Hb_Play.png", {offWindow(rx, layout::kMenuPlayAt.x, w), ry * layout::kMenuPlayAt.y}, rx, ry);
    slideTo(playButton, {rx * layout::kMenuPlayAt.x, ry * layout::kMenuPlayAt.y});

    place(title, "MainTitle.png", {rx * layout::kMenuTitleAt.x, offWindow(ry, layout::kMenuTitleAt.y, h)}, rx, ry);
    slideTo(title, {rx * layout::kMenuTitleAt.x, ry * layout::kMenuTitleAt.y});

    place(shareButton, "Hb_Share.png", {rx * layout::kMenuShareAt.x, offWindow(ry, layout::kMenuShareAt.y, -h)}, rx, ry);
    slideTo(shareButton, {rx * layout::kMenuShareAt.x, ry * layout::kMenuShareAt.y});

    place(soundButton, isMusic ? "Hb_SoundOn.png" : "Hb_SoundOff.png", {rx * layout::kMenuSoundAt.x, offWindow(ry, layout::kMenuSoundAt.y, -h)}, rx,
          ry);
    slideTo(soundButton, {rx * layout::kMenuSoundAt.x, ry * layout::kMenuSoundAt.y});

    place(rateButton, "Hb_RateUs.png", {rx * layout::kMenuRateAt.x, offWindow(ry, layout::kMenuRateAt.y, -h)}, rx, ry);
    slideTo(rateButton, {rx * layout::kMenuRateAt.x, ry * layout::kMenuRateAt.y});

    // The album's book, on the grass at the bottom left, clear of the owl and the
    // grown-ups' corner.
    place(albumButton, "Hb_Album.png", {rx * kAlbumButtonAt.x, offWindow(ry, kAlbumButtonAt.y, -h)}, rx, ry);
    slideTo(albumButton, {rx * kAlbumButtonAt.x, ry * kAlbumButtonAt.y});
    // Past this point every sprite placed above exists, which StartAction() relies on.
    if (!whole) return false;

    if (auto particles = engine::ParticleSystem::create("sparkles.plist")) {
        particles->setScale(rx, ry);
        sparkles = add(std::move(particles));
        // Silent until the play button is pressed.
        sparkles->stop();
    }

    if (!addGrownUpsButton()) return false;
    // The back key reads popupLayer and popupShade without a check, so a menu whose popup could
    // not be built must not open.
    if (!ExitPopup()) return false;

    // The slides last 1 s, so the idle motion begins about a second after the buttons have come to
    // rest.
    scheduleOnce([this] { StartAction(); }, 2.0f, "StartAction");
    return true;
}

// Fits the button picture to a fixed design size whatever its own pixel size, then centres a label
// on it that shrinks if its text is too wide.
bool MainScreen::addGrownUpsButton() {
    constexpr engine::Size kSize{176.0f, 58.0f};
    auto button = engine::Sprite::create("Gate_Button.png");
    auto word = engine::Label::create(text(Text::Text_GrownUpsButton), "Marker Felt.ttf", 22);
    if (!button || !word) return false;
    const engine::Size own = button->contentSize();
    // Both sizes are divisors below.
    if (own.width <= 0 || own.height <= 0) return false;
    // At ratio 1, a picture 352 wide gets 176 / 352 = 0.5.
    const float sx = SCALE_RATIO_X * kSize.width / own.width;
    const float sy = SCALE_RATIO_Y * kSize.height / own.height;
    button->setScale(sx, sy);
    button->setPosition(SCALE_RATIO_X * 104.0f, SCALE_RATIO_Y * 722.0f);
    word->setColor({60, 40, 90, 255});
    // The word becomes a child of the button, so its position is in the picture's unscaled pixels.
    word->setPosition(own.width / 2, own.height / 2);
    // Leaves 20 design units free on each side: a word 170 wide gets (176 - 40) / 170 = 0.8, and a
    // short one stays at 1, never enlarged. The inner max keeps an empty word from dividing by
    // zero.
    const float fit = std::min(1.0f, (kSize.width - 40.0f) / std::max(word->contentSize().width, 1.0f));
    // The button's scale also applies to its child. Dividing by sx and sy cancels it, so the word
    // ends up at the screen ratio times fit and is not stretched with the picture.
    word->setScale(SCALE_RATIO_X * fit / sx, SCALE_RATIO_Y * fit / sy);
    button->add(std::move(word));
    grownUpsButton = add(std::move(button));
    return true;
}

// Starts loops that run until the nodes go or their actions are stopped. Each sequence ends in the
// resting scale or angle, so it repeats without a jump.
void MainScreen::StartAction() {
    using namespace engine::actions;
    const float rx = SCALE_RATIO_X;
    const float ry = SCALE_RATIO_Y;
    const float squeezedX = static_cast<float>(static_cast<double>(rx) * 0.8);
    const float squeezedY = static_cast<float>(static_cast<double>(ry) * 0.8);

    // One round takes 4 s: narrowed to 0.8 of the width and back, then flattened to 0.8 of the
    // height and back.
    title->runAction(repeatForever(sequenceOf(scaleTo(1.0f, squeezedX, ry), scaleTo(1.0f, rx, ry),
                                              scaleTo(1.0f, rx, squeezedY), scaleTo(1.0f, rx, ry))));
    // The sway times differ from button to button, 4.5 s a round here against 3.7, 3.5 and 3.8 s
    // below, so the buttons drift apart and do not swing in step.
    soundButton->runAction(
        repeatForever(sequenceOf(rotateTo(1.5f, -5.0f), rotateTo(1.5f, 5.0f), rotateTo(1.5f, 0.0f))));
    shareButton->runAction(
        repeatForever(sequenceOf(rotateTo(1.3f, -5.0f), rotateTo(1.3f, 5.0f), rotateTo(1.1f, 0.0f))));
    rateButton->runAction(
        repeatForever(sequenceOf(rotateTo(1.0f, -5.0f), rotateTo(1.2f, 5.0f), rotateTo(1.3f, 0.0f))));
    albumButton->runAction(
        repeatForever(sequenceOf(rotateTo(1.4f, -5.0f), rotateTo(1.2f, 5.0f), rotateTo(1.2f, 0.0f))));
}
