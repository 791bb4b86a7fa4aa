/*
 * Builds the play scene for WhichLevel and connects the parts that do the work: panel, finder,
 * countdown, hints and popups. init() creates the nodes and hands them to those parts as
 * references, so its order matters, and a required node that cannot be made fails the whole scene.
 * Afterwards two things drive play: the one-second "setTimer" schedule, which may end in the
 * time-up popup, and touches, which go to the popups when one is open and otherwise to pause,
 * hints, cards or finds. The background sprite doubles as the find lock: while an action runs on
 * it, no object can be found.
 */
#include "play/play_area.h"

#include <algorithm>
#include <string>

#include "app/button_feedback.h"
#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/layout_tables.h"
#include "app/scaling.h"
#include "app/scene_shell.h"
#include "app/scene_router.h"
#include "app/settings.h"
#include "engine/action.h"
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

PlayArea::PlayArea() : touchPosition_(0.0f, 0.0f) {
    // Hooked up in the constructor so the refill is in place before init() hides any object. Each
    // find then reaches the panel through checkObject(), and the finder needs no knowledge of the
    // queue.
    finder_.refillWith([this](int item) { checkObject(item); });
}

PlayArea::~PlayArea() = default;

// The number is clamped before the lookup, so level 0 gives the count of level 1 and a number past
// the end gives that of the last level, never an empty row.
int PlayArea::objectCountForLevel(int level) {
    return static_cast<int>(placementRow(std::clamp(level, 1, kLevelCount)).size());
}

// member is written only on success; a false result leaves it untouched and makes init() fail. The
// position is given on the design canvas and converted here.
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
    // The corrected number is stored back in WhichLevel, so code that reads it later sees the
    // level really shown.
    if (WhichLevel < 1) WhichLevel = 1;

    objectCount_ = objectCountForLevel(WhichLevel);

    listenToTouches();
    listenToKeys();

    const engine::Size window = engine::director().windowSize();
    const engine::Vec2 centre{window.width / 2.0f, window.height / 2.0f};

    auto background = engine::Sprite::create("Hb_Background" + std::to_string(WhichLevel) + ".png");
    if (!background) return false;
    background->setPosition(centre);
    background->setScale(1.0f);
    // Kept as a member because createObject() passes it to the finder as the lock node. An endless
    // action on this sprite would stop all finds.
    backgroundSprite_ = add(std::move(background));
    // The theme's name in the top band, in the language shown: a plate in the middle
    // the background leaves clear, in the background's own pixels.
    if (auto theme = engine::Sprite::create("Hb_Theme" + std::to_string(WhichLevel) + ".png")) {
        // The plate is a child of the background, so it is placed in that picture's own
        // coordinates, where y runs upwards while the row counts from the top. For a picture 768
        // high the plate's centre is at 768 - 41 = 727. A missing plate picture does not fail the
        // scene.
        const engine::Size picture = backgroundSprite_->contentSize();
        theme->setPosition(picture.width / 2.0f, picture.height - kThemePlateRow);
        themePlate_ = backgroundSprite_->add(std::move(theme));
    }

    auto scorePanel = engine::Sprite::create("Hb_ScorePanel.png");
    if (!scorePanel) return false;
    scorePanel->setPosition(designPoint(layout::kScorePanelAt));
    setRatioScale(*scorePanel);
    scorePanelSprite_ = add(std::move(scorePanel));

    auto bottomPanel = engine::Sprite::create("Hb_BottomPanel.png");
    if (!bottomPanel) return false;
    bottomPanel->setPosition(designPoint(layout::kTopBarAt));
    setRatioScale(*bottomPanel);
    bottomPanelSprite_ = add(std::move(bottomPanel));

    // These two calls need objectCount_, and createObject() also needs backgroundSprite_, so they
    // must stay below the lines that set them.
    createPanel();
    createObject();

    if (!addLabel(scoreLabel_, "00", layout::kScoreAt)) return false;
    // Replaces the "00" placeholder. Score is not reset here, so the label opens with whatever it
    // already holds.
    scoreLabel_->setText(decimalText(Score));
    engine::Label* minutes = nullptr;
    engine::Label* colon = nullptr;
    engine::Label* seconds = nullptr;
    if (!addLabel(minutes, "1", layout::kMinutesAt)) return false;
    if (!addLabel(colon, ":", layout::kColonAt)) return false;
    if (!addLabel(seconds, "59", layout::kSecondsAt)) return false;
    countdown_.showOn(*minutes, *colon, *seconds);

    auto pause = engine::Sprite::create("Hb_Pause.png");
    if (!pause) return false;
    pause->setPosition(designPoint(layout::kPauseAt));
    setRatioScale(*pause);
    pauseButton_ = add(std::move(pause));

    engine::Label* hintsLeft = nullptr;
    if (!addLabel(hintsLeft, "5", layout::kHintCountAt)) return false;
    // Writes the real number of hints over the "5" placeholder; hints_ starts with 2.
    hints_.showCountOn(*hintsLeft);

    if (!popups_.create(*this, centre)) return false;

    auto hint = engine::Sprite::create("hintdummy.png");
    if (!hint) return false;
    hint->setPosition(designPoint(layout::kHintAt));
    hint->setScaleX(SCALE_RATIO_X);
    hint->setScaleY(SCALE_RATIO_Y);
    engine::Sprite* hintButton = add(std::move(hint));
    // The button is never drawn by itself; its sprite only marks the area that hints_.pressAt()
    // tests.
    hintButton->setVisible(false);
    hints_.useButton(*hintButton);

    // The x ratio plus half the y ratio, as the effects were tuned.
    const float particleScale = SCALE_RATIO_X + SCALE_RATIO_Y / 2.0f;

    auto hintEffect = engine::ParticleSystem::create("hint.plist");
    if (!hintEffect) return false;
    // With both ratios at 1 the scale is 1 + 1 / 2 = 1.5.
    hintEffect->setScale(particleScale);
    engine::ParticleSystem* hintMarker = add(std::move(hintEffect));
    // Stopped so that it does not play as the scene opens; spending a hint starts it.
    hintMarker->stop();
    hints_.useMarker(*hintMarker);

    auto foundEffect = engine::ParticleSystem::create("fruit.plist");
    if (!foundEffect) return false;
    foundEffect->setScale(particleScale);
    foundEffect->setPosition(scoreLabel_->position());
    engine::ParticleSystem* foundBurst = add(std::move(foundEffect));
    foundBurst->stop();
    // Needs the score label and the burst, so it comes after both. Without this call the first
    // find would go through a null label pointer.
    finder_.showFindsOn(*scoreLabel_, *foundBurst);

    // The grown-ups' choice is read once per scene, so a later change takes effect with the next
    // PlayArea.
    countdown_.start(relaxedClockChosen());
    // The name is the handle that unschedule("setTimer") uses further down; the strings must
    // match. Scheduling comes last, after every step that can fail.
    schedule([this] { setTimer(); }, 1.0f, "setTimer");
    return true;
}

void PlayArea::createPanel() { panel_.create(*this, WhichLevel, objectCount_); }

void PlayArea::createObject() { finder_.hideObjects(*this, *backgroundSprite_, WhichLevel, objectCount_); }

void PlayArea::checkObject(int item) { panel_.refillSlotOf(item); }

void PlayArea::setTimer() {
    // With the relaxed clock tick() never reports the end, so this popup stays closed.
    if (countdown_.tick()) OpenPopup(PopupKind_TimeUp);
}

void PlayArea::AppriciationVocal() { finder_.praise(); }

void PlayArea::setHint() { hints_.spend(); }

void PlayArea::findObject(int i) { finder_.find(i); }

void PlayArea::OpenPopup(int kind) { popups_.open(kind); }

void PlayArea::ClosePopup() { popups_.close(); }

bool PlayArea::isPopupOpen() const { return popups_.isOpen(); }

void PlayArea::pauseLevel() {
    playTapSound();
    pauseButton_->runAction(buttonBounce());
    // The countdown is paused and the schedule left in place, so act() can continue the level with
    // a plain resume().
    countdown_.pause();
    OpenPopup(PopupKind_Pause);
}

// Touch routing. The pause and hint buttons react when a finger goes down; finds, card
// names and the popup buttons react when it comes up.
void PlayArea::recordTouch(const engine::Touch& touch) { touchPosition_ = convertToNodeSpace(touch.location); }

bool PlayArea::onTouchBegan(const engine::Touch& touch) {
    recordTouch(touch);
    if (isPopupOpen()) return true;
    if (pauseButton_->boundingBox().contains(touchPosition_)) {
        pauseLevel();
        // Returning here keeps a press on pause from also spending a hint.
        return true;
    }
    hints_.pressAt(touchPosition_);
    return true;
}

void PlayArea::onTouchMoved(const engine::Touch& touch) { recordTouch(touch); }

void PlayArea::onTouchEnded(const engine::Touch& touch) {
    recordTouch(touch);
    if (isPopupOpen()) {
        // The popups take a world-space point, unlike the panel and the finder, which take layer
        // space. press() only names the choice; act() carries it out.
        act(popups_.press(convertToWorldSpace(touchPosition_)));
        return;
    }
    // A card tap never finds anything.
    if (panel_.sayNameAt(touchPosition_)) return;
    finder_.findAt(touchPosition_);
    // Runs after every lift that gets this far, whether or not it found something;
    // takeCompletion() makes sure the level ends once.
    runCompletionTest();
}

void PlayArea::onTouchCancelled(const engine::Touch&) {}

void PlayArea::runCompletionTest() {
    if (!finder_.takeCompletion()) return;
    using namespace engine::actions;
    // The delay leaves time for the last object's flight before the popup opens.
    backgroundSprite_->runAction(sequenceOf(delay(kCompletionDelaySeconds),
                                            call([this] { OpenPopup(PopupKind_LevelComplete); })));
    // Stops the clock during that delay, so the time cannot run out on a level that is already
    // complete.
    unschedule("setTimer");
}

void PlayArea::act(PlayPopups::Choice choice) {
    switch (choice) {
        case PlayPopups::Choice::None: return;
        case PlayPopups::Choice::Puzzle:
            engine::director().replaceScene(router::puzzle(), kPuzzleFadeSeconds);
            return;
        case PlayPopups::Choice::Resume:
            // Closing the popup and resuming the countdown belong together: without resume() the
            // level would go on with its clock still paused.
            ClosePopup();
            countdown_.resume();
            return;
        case PlayPopups::Choice::LevelMap:
            countdown_.resume();
            unschedule("setTimer");
            engine::director().replaceScene(router::levelMap());
            return;
        case PlayPopups::Choice::Replay:
            countdown_.resume();
            // Dropping the schedule keeps this scene from ticking, and perhaps opening the time-up
            // popup, while it is being replaced. A replay loads a scene through the router instead
            // of resetting the parts in place.
            unschedule("setTimer");
            engine::director().replaceScene(router::play());
            return;
    }
}

void PlayArea::onKeyReleased(engine::KeyCode key) {
    // Only the back key does anything here. It leaves for the level map directly, without going
    // through act(), even while a popup is open.
    if (key != engine::KeyCode::KeyCode_Back) return;
    engine::director().replaceScene(router::levelMap(), kBackFadeSeconds);
}
