#pragma once
// The jigsaw puzzle of the level in WhichLevel: the finished picture shows for a
// second, then its pieces fly out to two columns beside the frame; the player drags
// each one home, where it snaps within 50 units, over a faint guide of the picture, and 0.8 s after the last one the
// progress is stored and the completion popup grows in with its three buttons.
//
// Members are public so scenario tests can read the scene's state and nodes; the
// node pointers do not own (the layer's node tree does). Per-piece arrays are
// indexed from 1 by piece number; entry 0 is never used.

#include <array>
#include <memory>

#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class PuzzleView : public engine::Layer {
public:
    static constexpr int kPositionSlots = 10;
    static constexpr int kSpriteSlots = 6;
    static constexpr int kMaxPieces = 5;
    // Side of the snap square, in the layer's units (never scaled with the pieces).
    static constexpr float kSnapSide = 50.0f;
    // Where sprites that are out of play are parked, far outside the window.
    static constexpr engine::Vec2 kParkingPoint{100000.0f, 10000.0f};
    static constexpr float kPreviewSeconds = 1.0f;
    static constexpr float kFlightSeconds = 0.6f;
    static constexpr float kCompletionDelaySeconds = 0.8f;
    static constexpr float kPopupSeconds = 0.5f;
    static constexpr float kReplayFadeSeconds = 1.0f;
    static constexpr float kBackFadeSeconds = 0.5f;
    // dragTouchId while no touch drives a drag.
    static constexpr int kNoTouch = -1;

    // A new scene holding one new puzzle layer for the puzzle in WhichLevel.
    static std::unique_ptr<engine::Scene> createScene();
    // Null when the layer cannot be initialised.
    static std::unique_ptr<PuzzleView> create();

    PuzzleView() = default;
    ~PuzzleView() override = default;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // Places of the puzzle's pieces and their sprites, shown as the finished picture.
    void createPuzzle();
    // Hides the placed pieces and sends the loose ones flying to their waiting places.
    void SetStartingPos();
    // Stores the progress (never lowering it) and grows the completion popup.
    void OpenPopup();

    // True while the popup layer has any scale above 0 (growing or open).
    bool isPopupOpen() const;

    engine::Vec2 touchPosition;
    bool isDragging = false;
    int selectedPiece = 0;
    bool hasShadows = false;
    int placedCount = 0;
    int pieceCount = 0;
    std::array<engine::Vec2, kPositionSlots> itemPosition{};
    std::array<engine::Vec2, kPositionSlots> partPosition{};
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* frameSprite = nullptr;
    // The whole picture drawn faint where the pieces go ("Puzzle%dGuide.png", a
    // window-sized picture at the window centre), under every piece; hidden during
    // the preview, shown from the moment the pieces fly out. It takes no touches.
    engine::Sprite* guideSprite = nullptr;
    engine::Sprite* dragSprite = nullptr;
    std::array<engine::Sprite*, kSpriteSlots> shadowSprite{};
    std::array<engine::Sprite*, kSpriteSlots> itemSprite{};
    std::array<engine::Sprite*, kSpriteSlots> partSprite{};
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* popupShade = nullptr;
    engine::Sprite* popupBackground = nullptr;
    engine::Sprite* popupBanner = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* replayButton = nullptr;
    engine::Sprite* menuButton = nullptr;
    // The warm glow behind menuButton, the way on to the next level; a tap on it is a
    // tap on the button. Pulses from the moment the popup opens.
    engine::Sprite* menuGlow = nullptr;

    // The id of the touch that drives the drag; only its moves, end and cancel count.
    int dragTouchId = kNoTouch;
    // Set once a button or the back key has asked for the next scene.
    bool isLeaving = false;

private:
    void recordTouch(const engine::Touch& touch);
    bool buildPopup();
    // The loose piece under touchPosition (highest number wins), or 0.
    int pieceUnderTouch() const;
    void pickPiece(int piece, int touchId);
    // The drag sprite has moved: snaps the selected piece when it is close to home.
    void trySnap();
    void snapSelectedPiece();
    // The dragging finger is gone: the piece shows again at its waiting place.
    void dropSelectedPiece();
    void parkDragSprite();
    // point is in popupLayer's space.
    void pressPopupButton(engine::Vec2 point);
    void leaveFor(std::unique_ptr<engine::Scene> next, float fadeSeconds);
};
