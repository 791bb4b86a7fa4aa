// The quit popup: the back key opens and closes it, keep-playing closes it, the menu
// buttons are dead while it is up, and quit ends the app.

#include <string>
#include <vector>

#include "tests/menu/menu_fixture.h"

namespace {

using test_support::boxCentreOnCanvas;
using test_support::boxHolds;
using test_support::MenuTest;

// Works the quit popup with the back key and taps, and judges it by the popup layer's scale, the
// shade's visibility and whether the engine has ended. Tests open the menu before using the
// helpers, which read menu. openPopup() waits until the growth is over; tests about the growing
// phase press back themselves and wait less. Closing takes no time, so closed() is checked at
// once, and often again after a wait, to catch a growth action that was left running.
class PopupTest : public MenuTest {
protected:
    // A failed ASSERT here leaves this helper but not the calling test, which then goes on with a
    // popup that is not open.
    void openPopup() {
        eng().keyBack();
        eng().wait(0.5);
        ASSERT_TRUE(menu->isPopupOpen());
    }
    // Both parts are needed. A popup that was built but not yet opened has scale 0 with its shade
    // still flagged visible, so closed() is true only after a real close.
    bool closed() const { return menu->popupLayer->scale() == 0.0f && !menu->popupShade->isVisible(); }
};

TEST_F(PopupTest, IsBuiltClosedWithInvisibleButtonBoxes) {
    open();
    EXPECT_EQ(menu->popupLayer->scale(), 0.0f);
    const auto& children = menu->popupLayer->children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].get(), menu->popupShade);
    EXPECT_EQ(children[1].get(), menu->popupBackground);
    EXPECT_EQ(children[2].get(), menu->exitButton);
    EXPECT_EQ(children[3].get(), menu->keepPlayingButton);
    EXPECT_TRUE(menu->popupShade->isVisible());
    EXPECT_TRUE(menu->popupBackground->isVisible());
    // Both buttons stay invisible yet take taps on their boxes, as the keep-playing and quit tests
    // rely on.
    EXPECT_FALSE(menu->exitButton->isVisible());
    EXPECT_FALSE(menu->keepPlayingButton->isVisible());
    EXPECT_EQ(menu->popupShade->picture(), "Ms_BlackBg.png");
    EXPECT_EQ(menu->popupBackground->picture(), "MainExitPopup.png");
    EXPECT_EQ(menu->exitButton->position(), engine::Vec2(426, 330));
    EXPECT_EQ(menu->keepPlayingButton->position(), engine::Vec2(599, 330));
    EXPECT_EQ(menu->popupBackground->scaleX(), 1.0f);
}

TEST_F(PopupTest, WideWindowGetsANarrowerPanel) {
    makeHarness();
    // The flag has to be set before startWith() builds the scene, because the panel's scale is
    // read straight afterwards.
    isIphone5 = true;
    harness->startWith(&MainScreen::createScene);
    menu = eng().layerAs<MainScreen>();
    ASSERT_NE(menu, nullptr);
    // The panel narrows in width only; its height and the shade keep full scale.
    EXPECT_FLOAT_EQ(menu->popupBackground->scaleX(), 0.8f);
    EXPECT_EQ(menu->popupBackground->scaleY(), 1.0f);
    EXPECT_EQ(menu->popupShade->scaleX(), 1.0f);
}

TEST_F(PopupTest, BackKeyGrowsItOutOfTheCentreAndASecondBackClosesItAtOnce) {
    open();
    eng().keyBack();
    // The shade shows on the key press itself, before any time has passed, while the layer still
    // has to grow to 1.3.
    EXPECT_TRUE(menu->popupShade->isVisible());
    eng().wait(0.25);
    EXPECT_GT(menu->popupLayer->scale(), 0.0f);
    EXPECT_LT(menu->popupLayer->scale(), 1.3f);
    eng().wait(0.3);
    EXPECT_FLOAT_EQ(menu->popupLayer->scale(), 1.3f);
    // The panel's centre stays on the window centre.
    EXPECT_EQ(boxCentreOnCanvas(*menu->popupBackground), engine::Vec2(512, 384));

    eng().keyBack();
    EXPECT_TRUE(closed());
    // A second round shows that closing leaves the popup able to open again to its full size.
    eng().keyBack();
    eng().wait(0.6);
    EXPECT_FLOAT_EQ(menu->popupLayer->scale(), 1.3f);
    eng().keyBack();
    EXPECT_TRUE(closed());
    eng().wait(1.0);
    EXPECT_TRUE(closed());
    // One scene entry in the trace proves that none of the back presses left the menu.
    EXPECT_EQ(test_support::sceneNames(eng().trace()), std::vector<std::string>{"MainScreen"});
}

// Closed while still growing, it stays closed.
TEST_F(PopupTest, BackKeyWhileGrowingClosesItForGood) {
    open();
    eng().keyBack();
    eng().wait(0.2);
    ASSERT_GT(menu->popupLayer->scale(), 0.0f);
    eng().keyBack();
    EXPECT_TRUE(closed());
    // Longer than the rest of the growth, so an action that outlived the close would have enlarged
    // the layer again.
    eng().wait(1.0);
    EXPECT_TRUE(closed());
}

TEST_F(PopupTest, KeepPlayingClosesItAtOnce) {
    open();
    openPopup();
    tap(menu->keepPlayingButton);
    EXPECT_TRUE(closed());
    eng().wait(1.0);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(eng().ended());
    // The menu answers again.
    tap(menu->soundButton);
    // Music was on, so a flip to false proves the tap reached the sound button.
    EXPECT_FALSE(isMusic);
}

TEST_F(PopupTest, MenuButtonsAndEmptyPopupSpaceDoNothingWhileItIsUp) {
    open();
    settle();
    eng().keyBack();
    eng().wait(0.1);  // still growing
    // The menu has to be dead from the key press on, not just once the popup has its full size.
    tap(menu->soundButton);
    EXPECT_TRUE(isMusic);
    eng().wait(0.5);
    for (auto* b : {menu->playButton, menu->soundButton, menu->shareButton, menu->rateButton}) {
        const engine::Vec2 p = boxCentreOnCanvas(*b);
        // Points inside the popup's own buttons are skipped, since a tap there would quit or close
        // it and spoil the checks below.
        if (boxHolds(*menu->exitButton, p) || boxHolds(*menu->keepPlayingButton, p)) continue;
        eng().tap(p);
    }
    // Inside the panel, between and around the two button boxes.
    for (engine::Vec2 p : {engine::Vec2{512, 384}, engine::Vec2{512, 500}, engine::Vec2{300, 250}}) {
        if (boxHolds(*menu->exitButton, p) || boxHolds(*menu->keepPlayingButton, p)) continue;
        eng().tap(p);
    }
    // Play acts some time after its press, so the wait gives a wrongly accepted tap time to show
    // its effect.
    eng().wait(1.0);
    EXPECT_EQ(menu->pendingAction, 0);
    EXPECT_TRUE(isMusic);
    EXPECT_TRUE(menu->isPopupOpen());
    EXPECT_FALSE(eng().ended());
    EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(PopupTest, QuitEndsTheApp) {
    open();
    openPopup();
    tap(menu->exitButton);
    EXPECT_TRUE(eng().ended());
    // Quitting must be recorded once, not repeated.
    EXPECT_EQ(eng().trace().ofKind("end").size(), 1u);
}

TEST_F(PopupTest, QuitWorksWhileThePopupIsStillGrowing) {
    open();
    eng().keyBack();
    eng().wait(0.3);
    tap(menu->exitButton);
    EXPECT_TRUE(eng().ended());
}

// Back after a play press but before it acts: the popup opens and the map comes anyway.
TEST_F(PopupTest, BackKeyBetweenPlayAndItsActionStillLeavesForTheMap) {
    open();
    settle();
    tap(menu->playButton);
    // The play press is already pending when the popup opens, and opening does not cancel it: 0.2
    // s later the popup is up on the menu, and by 0.6 s the map is running.
    eng().keyBack();
    EXPECT_TRUE(menu->popupShade->isVisible());
    eng().wait(0.2);
    EXPECT_TRUE(menu->isPopupOpen());
    eng().wait(0.4);
    EXPECT_EQ(runningSceneName(), "LevelScreen");
}

TEST_F(PopupTest, OtherKeysDoNothing) {
    open();
    eng().key(engine::KeyCode::KeyCode_Other);
    // As long as a full growth, so that a popup opened by this key would have a size by now.
    eng().wait(0.6);
    EXPECT_EQ(menu->popupLayer->scale(), 0.0f);
}

}  // namespace
