// Set-up of the puzzle scene: background and frame, the guide, the drag sprite, the
// pieces (puzzle_layout.cpp) and the closed completion popup.

#include "puzzle/puzzle_view.h"

#include <cstddef>
#include <string>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/layout_tables.h"
#include "app/scaling.h"
#include "app/scene_shell.h"
#include "engine/director.h"

std::unique_ptr<engine::Scene> PuzzleView::createScene() { return sceneHolding<PuzzleView>("puzzle"); }

std::unique_ptr<PuzzleView> PuzzleView::create() { return engine::create<PuzzleView>(); }

// Background, frame, guide, pieces and popup layer all go in at z-order 0, so the order of these
// steps decides what covers what: the guide has to be added before createPuzzle to lie under the
// pieces, and the popup comes last to lie over them.
bool PuzzleView::init() {
    if (!Layer::init()) return false;
    setName("PuzzleView");
    listenToTouches();
    listenToKeys();

    const engine::Size win = engine::director().windowSize();
    const engine::Vec2 centre{win.width / 2.0f, win.height / 2.0f};

    backgroundSprite = addRatioSprite(*this, "Pv_Background.png", centre);
    frameSprite = addRatioSprite(*this, "Pv_Frame.png", centre);
    if (!backgroundSprite || !frameSprite) return false;
    // WhichLevel is read here and again in createPuzzle for the piece pictures, so it has to hold
    // the wanted puzzle before the layer is created.
    guideSprite = addRatioSprite(*this, "Puzzle" + std::to_string(WhichLevel) + "Guide.png", centre);
    if (!guideSprite) return false;
    guideSprite->setVisible(false);
    // Shown when the pieces fly out: made ready during the preview.
    guideSprite->setPreparedAhead(true);

    // The dragged copy keeps scale 1 whatever the window; its picture changes per piece.
    auto drag = engine::Sprite::create("Puzzle1Part1.png");
    if (!drag) return false;
    drag->setPosition(kParkingPoint);
    drag->setScale(1.0f);
    // At z-order 2 the dragged picture stays above the pieces, which are all at 0.
    dragSprite = add(std::move(drag), 2);
    dragSprite->setVisible(false);

    createPuzzle();
    for (int i = 1; i <= pieceCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // createPuzzle reports no failure itself and leaves null where a sprite could not be made,
        // so its result is checked here. Shadows count only for puzzles that have them; for the
        // others shadowSprite stays null.
        if (!itemSprite[k] || !partSprite[k] || (hasShadows && !shadowSprite[k])) return false;
    }
    if (!buildPopup()) return false;

    // Scheduled last, once every sprite it moves is known to exist.
    scheduleOnce([this] { SetStartingPos(); }, kPreviewSeconds, "SetStartingPos");
    return true;
}

bool PuzzleView::buildPopup() {
    auto layer = engine::Layer::create();
    if (!layer) return false;
    popupLayer = add(std::move(layer), 0);
    // Scale 0 is what closed means here: isPopupOpen reads this scale and there is no separate
    // flag.
    popupLayer->setScale(0.0f);
    // Shown when the puzzle is done: its pictures are made ready meanwhile.
    popupLayer->setPreparedAhead(true);

    const engine::Size win = engine::director().windowSize();
    const engine::Vec2 centre{win.width / 2.0f, win.height / 2.0f};
    popupShade = addRatioSprite(*popupLayer, "Ms_BlackBg.png", centre);
    popupBackground = addRatioSprite(*popupLayer, "Hb_PopupBG.png", centre);
    popupBanner = addRatioSprite(*popupLayer, "Hb_PopupCompete.png", designPoint(layout::kPuzzleBannerAt));
    menuGlow = addRatioSprite(*popupLayer, "Hb_PlayGlow.png", designPoint(layout::kPuzzleMenuAt));
    if (menuGlow) menuGlow->setVisible(false);
    menuButton = addRatioSprite(*popupLayer, "Hb_MEnu.png", designPoint(layout::kPuzzleMenuAt));
    replayButton = addRatioSprite(*popupLayer, "Hb_Replay.png", designPoint(layout::kPuzzleReplayAt));
    homeButton = addRatioSprite(*popupLayer, "Hb_Home.png", designPoint(layout::kPuzzleHomeAt));
    return popupShade && popupBackground && popupBanner && menuGlow && menuButton && replayButton && homeButton;
}

// A popup that has only begun to grow already counts as open.
bool PuzzleView::isPopupOpen() const { return popupLayer && popupLayer->scaleX() > 0.0f; }
