#pragma once
// The main menu: background, character and title, five buttons that slide in during
// the first second (play, sound switch, share, rate, and the sticker album's book), a sparkle burst over play, the
// music started once per process, the "home" interstitial, and the quit popup that
// the back key opens. Two seconds in, the title and three buttons start rocking. A small
// grown-ups' button sits still in the top-left corner; it opens the parental gate, and
// the right answer opens the grown-ups' page.

#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class ParentalGate;

class MainScreen : public engine::Layer {
public:
    // What the delayed CallAction does.
    enum PendingAction : int {
        PendingAction_None = 0,
        PendingAction_Play = 1,
        PendingAction_Share = 2,
        PendingAction_Rate = 3,
        PendingAction_Album = 4,
    };
    // Where the host app's share and rate methods live, and their signature.
    static constexpr const char* kHostActivityClass = "org/hiddenobjects/game/GameActivity";
    static constexpr const char* kHostMethodSignature = "()V";
    // Where the album's button rests, on the design canvas.
    static constexpr engine::Vec2 kAlbumButtonAt{112.0f, 98.0f};

    // A new scene holding one new MainScreen.
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures the menu's first frame draws (the screen before it has them made ready).
    static std::vector<std::string> picturesShownFirst();
    // Null when the layer cannot be initialised.
    static std::unique_ptr<MainScreen> create();

    ~MainScreen() override;
    bool init() override;

    // Starts the endless title and button loops; runs once, 2 s after the scene starts.
    void StartAction();
    // Builds the quit popup, closed (scale 0); false when a node cannot be made.
    // Called once by init().
    bool ExitPopup();
    // Acts on pendingAction; runs 0.5 s after an accepted play, share or rate press.
    void CallAction();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // The popup counts as open while its layer's scale is above 0.
    bool isPopupOpen() const;
    // While backgroundSprite runs an action, button presses are ignored.
    bool isLocked() const;

    // Scene state. Every node is owned by the node tree; these are plain views of it.
    engine::Vec2 touchPosition;
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* popupShade = nullptr;
    engine::Sprite* popupBackground = nullptr;
    engine::Sprite* exitButton = nullptr;
    engine::Sprite* keepPlayingButton = nullptr;
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* albumButton = nullptr;
    engine::Sprite* grownUpsButton = nullptr;
    // The parental gate the corner button opened, while it is up (the director owns it).
    ParentalGate* grownUpsGate = nullptr;
    engine::ParticleSystem* sparkles = nullptr;
    int pendingAction = PendingAction_None;

private:
    void pressPlay();
    void pressSound();
    void pressShare();
    void pressRate();
    void pressAlbum();
    void pressGrownUps();
    // The corner button: a small stretched pill with its word on it. False (the screen
    // fails) when its picture or word cannot be made.
    bool addGrownUpsButton();
    void closePopup();
    // Bounces button to 0.9 of its scale and back, then holds it for holdSeconds.
    void pulse(engine::Sprite* button, float holdSeconds);
    // Locks the menu for seconds.
    void lockFor(float seconds);
    void callHostMethod(const char* method);
};
