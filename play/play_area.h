#pragma once
// One attempt at one hidden-object level: the level's background with its hidden
// objects, the item panel along the bottom, the countdown and the score, the pause and
// hint buttons, and one popup for pause, time up and level complete. The layer builds
// the nodes and routes touches; the panel, the finding, the countdown, the hints and
// the popup are classes of their own that it owns. Node pointers do not own (the
// layer's node tree does).

#include <memory>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "play/countdown.h"
#include "play/finder.h"
#include "play/hints.h"
#include "play/item_panel.h"
#include "play/object_numbers.h"
#include "play/play_popups.h"
#include "play/voice_line.h"

class PlayArea : public engine::Layer {
public:
    // The wait before the level-complete popup, and the fades to the puzzle and back to
    // the map. The parts' own timings are theirs (Finder, Hints, Countdown, PlayPopups).
    static constexpr float kCompletionDelaySeconds = 2.0f;
    static constexpr float kPuzzleFadeSeconds = 1.0f;
    static constexpr float kBackFadeSeconds = 0.5f;

    enum PopupKind {
        PopupKind_Pause = PlayPopups::Kind_Pause,
        PopupKind_TimeUp = PlayPopups::Kind_TimeUp,
        PopupKind_LevelComplete = PlayPopups::Kind_LevelComplete
    };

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

    // Number of hidden objects of a level (its row of the layout tables; a level outside
    // them counts as the nearest one).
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

    ItemPanel& panel() { return panel_; }
    Finder& finder() { return finder_; }
    Countdown& countdown() { return countdown_; }
    Hints& hints() { return hints_; }
    PlayPopups& popups() { return popups_; }

    int objectCount() const { return objectCount_; }
    engine::Vec2 touchPosition() const { return touchPosition_; }
    // The effect id of the last praise or "Try again" (0 before any).
    unsigned voiceEffectId() const { return voice_.id(); }
    engine::Sprite* backgroundSprite() const { return backgroundSprite_; }
    // The theme's name over the top band (a child of the background).
    engine::Sprite* themePlate() const { return themePlate_; }
    engine::Sprite* scorePanelSprite() const { return scorePanelSprite_; }
    engine::Sprite* bottomPanelSprite() const { return bottomPanelSprite_; }
    engine::Sprite* pauseButton() const { return pauseButton_; }
    engine::Label* scoreLabel() const { return scoreLabel_; }

private:
    void recordTouch(const engine::Touch& touch);
    void runCompletionTest();
    void act(PlayPopups::Choice choice);
    bool addLabel(engine::Label*& member, const char* text, engine::Vec2 design);

    VoiceLine voice_;
    ItemPanel panel_;
    Finder finder_{panel_, voice_};
    Countdown countdown_;
    Hints hints_{finder_};
    PlayPopups popups_{voice_};

    int objectCount_ = 0;
    engine::Vec2 touchPosition_;
    engine::Sprite* backgroundSprite_ = nullptr;
    engine::Sprite* themePlate_ = nullptr;
    engine::Sprite* scorePanelSprite_ = nullptr;
    engine::Sprite* bottomPanelSprite_ = nullptr;
    engine::Sprite* pauseButton_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
};
