// The quit popup: built closed, opened and closed by the back key, closed by
// keep-playing, and the quit button that ends the app.

#include "app/globals.h"
#include "app/layout_tables.h"
#include "app/scaling.h"
#include "engine/action.h"
#include "engine/director.h"
#include "menu/main_screen.h"

bool MainScreen::ExitPopup() {
    const engine::Size window = engine::director().windowSize();
    const engine::Vec2 centre{window.width / 2, window.height / 2};
    const float rx = SCALE_RATIO_X;
    const float ry = SCALE_RATIO_Y;

    auto layer = engine::Layer::create();
    if (!layer) return false;
    popupLayer = add(std::move(layer), 100);
    popupLayer->setScale(0.0f);

    bool whole = true;
    const auto place = [&](engine::Sprite*& member, const char* picture, engine::Vec2 at, bool visible) {
        auto sprite = engine::Sprite::create(picture);
        if (!sprite) {
            whole = false;
            return;
        }
        sprite->setPosition(at);
        sprite->setScale(rx, ry);
        sprite->setVisible(visible);
        member = popupLayer->add(std::move(sprite));
    };
    place(popupShade, "Ms_BlackBg.png", centre, true);
    place(popupBackground, "MainExitPopup.png", centre, true);
    // Touch boxes only: the buttons are drawn on the panel picture.
    place(exitButton, "MainScreenExit.png", {rx * layout::kQuitExitAt.x, ry * layout::kQuitExitAt.y}, false);
    place(keepPlayingButton, "MainScreenKeepPlay.png", {rx * layout::kQuitKeepAt.x, ry * layout::kQuitKeepAt.y}, false);
    if (!whole) return false;

    // Wide windows get a narrower panel.
    if (isIphone5) popupBackground->setScaleX(static_cast<float>(static_cast<double>(rx) * 0.8));
    return true;
}

bool MainScreen::isPopupOpen() const { return popupLayer->scale() > 0.0f; }

void MainScreen::closePopup() {
    // Stopping the growth too: otherwise a popup closed while growing would grow back.
    popupLayer->stopAllActions();
    popupLayer->setScale(0.0f);
    popupShade->setVisible(false);
}

void MainScreen::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::KeyCode_Back) return;
    if (isPopupOpen()) {
        closePopup();
    } else {
        popupShade->setVisible(true);
        // A layer scales about the window centre, so the popup grows out of it.
        popupLayer->runAction(engine::actions::scaleTo(0.5f, 1.3f));
    }
}
