#pragma once
// One attempt at one hidden-object level: the level's background with its hidden
// objects, the item panel along the bottom, the countdown and the score, the pause and
// hint buttons, and one popup for pause, time up and level complete.
//
// Members are public so scenario tests can read the scene's state and nodes; the
// node pointers do not own (the layer's node tree does). Per-object arrays are indexed
// from 1 by object number; entry 0 is never used.

#include <array>
#include <memory>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class PlayArea : public engine::Layer {
public:
    static constexpr int kArraySize = 20;
    static constexpr int kShownSlots = 5;
    static constexpr int kStartHints = 2;
    static constexpr int kStartMinutes = 1;
    static constexpr int kStartSeconds = 59;
    // Find lock after a find, and the wait before the level-complete popup.
    static constexpr float kFindLockSeconds = 1.5f;
    static constexpr float kCompletionDelaySeconds = 2.0f;
    static constexpr float kHintCooldownSeconds = 1.0f;
    static constexpr float kPopupSeconds = 0.5f;
    static constexpr float kPuzzleFadeSeconds = 1.0f;
    static constexpr float kBackFadeSeconds = 0.5f;
    // The level-complete popup's way forward: the glow behind Play swells and ebbs
    // between these fractions of the design ratios, each way in kGlowPulseSeconds; the
    // stars over the banner pop in once the popup has nearly grown.
    static constexpr float kGlowPulseSeconds = 0.8f;
    static constexpr float kGlowSmallest = 0.9f;
    static constexpr float kGlowLargest = 1.12f;
    static constexpr float kStarsDelaySeconds = 0.3f;
    static constexpr float kStarsPopSeconds = 0.5f;
    // Design places of the level-complete Play (and the glow under it) and of the
    // stars above the banner.
    static constexpr engine::Vec2 kCompletePlayAt{698.5f, 258.0f};
    static constexpr engine::Vec2 kBannerStarsAt{518.0f, 530.0f};

    enum PopupKind { PopupKind_Pause = 1, PopupKind_TimeUp = 2, PopupKind_LevelComplete = 3 };

    // A new scene holding one new play layer for the level in WhichLevel.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PlayArea> create();

    PlayArea();
    ~PlayArea() override;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // Number of hidden objects of a level (9, 10 or 11).
    static int objectCountForLevel(int level);

    // Set-up pieces, in the order init() calls them.
    void createPanel();
    void createObject();

    // Brings the next queued panel picture into the slot of the object just found.
    void checkObject(int item);
    // One tick of the countdown (or of the relaxed clock), every second.
    void setTimer();
    // Plays a praise clip for a find, at random (6 chances in 15).
    void AppriciationVocal();
    // Spends a hint: marks the lowest-numbered object not found yet.
    void setHint();
    void OpenPopup(int kind);
    void ClosePopup();

    // The pause button's action: halts the countdown and opens the pause popup.
    void pauseLevel();
    // Everything a find does to object i (the find test has already accepted it).
    void findObject(int i);
    // True while the popup layer has any scale above 0 (growing, open or shrinking).
    bool isPopupOpen() const;

    int lastFoundObject = 0;
    bool isTimerPaused = false;
    // The grown-ups' relaxed clock: counts the time played up and never runs out.
    bool isRelaxedClock = false;
    int hintCount = 0;
    int timerSeconds = 0;
    int timerMinutes = 0;
    engine::Vec2 touchPosition;
    int objectCount = 0;
    bool isLevelComplete = false;
    unsigned voiceEffectId = 0;
    // The object name being said after a card tap (0 before any).
    unsigned nameVoiceId = 0;
    int foundCount = 0;
    std::array<engine::Vec2, kArraySize> panelPosition{};
    std::array<engine::Sprite*, kArraySize> panelSprite{};
    std::array<bool, kArraySize> objectFound{};
    std::array<engine::Vec2, kArraySize> objectPosition{};
    engine::Sprite* backgroundSprite = nullptr;
    // The theme's name over the top band (a child of the background).
    engine::Sprite* themePlate = nullptr;
    engine::Sprite* scorePanelSprite = nullptr;
    engine::Sprite* bottomPanelSprite = nullptr;
    std::array<engine::Sprite*, kArraySize> objectSprite{};
    engine::Sprite* pauseButton = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* hintButton = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* secondsLabel = nullptr;
    engine::Label* colonLabel = nullptr;
    engine::Label* minutesLabel = nullptr;
    engine::Label* hintCountLabel = nullptr;
    engine::ParticleSystem* foundParticle = nullptr;
    engine::ParticleSystem* hintParticle = nullptr;
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* popupShade = nullptr;
    engine::Sprite* popupBackground = nullptr;
    engine::Sprite* popupBanner = nullptr;
    engine::Sprite* replayButton = nullptr;
    engine::Sprite* menuButton = nullptr;
    // Shown in the level-complete variant only: a soft light under Play and a fan of
    // stars over the banner. Nodes of their own, so Play keeps place, scale and box.
    engine::Sprite* playGlow = nullptr;
    engine::Sprite* bannerStars = nullptr;

private:
    void recordTouch(const engine::Touch& touch);
    // A lifted finger on a card of the item panel says that object's name (when the
    // grown-ups leave spoken names on). True when the touch was on a card; a card tap
    // never finds anything.
    bool sayCardName();
    void countUp();
    // The hint button's press (when the finger goes down on it).
    void tryHint();
    void runFindTest();
    void runCompletionTest();
    // The found object has landed in its panel slot.
    void onObjectArrived();
    // point is in popupLayer's space.
    void pressPopupButton(engine::Vec2 point);
    void pressPlay();
    // Lights the glow behind Play and pops the stars in over the banner.
    void showWayForward();
    void pressMenu();
    void pressReplay();
    bool addLabel(engine::Label*& member, const char* text, engine::Vec2 design);
};
