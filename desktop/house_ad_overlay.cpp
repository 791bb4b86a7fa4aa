/*
 * Builds a layer with a stretched picture and a close button, and turns a tap on the button or a
 * released back key into a single onClose call. All layout is in canvas points, with the least
 * button size converted from window pixels. Two callbacks leave the overlay: onClose_ asks the
 * owner to remove it, and gone_ tells the owner it was destroyed. An owner that dies first must
 * call detach.
 */
#include "desktop/house_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace {

constexpr float kCloseMargin = 16.0f;

// Canvas points per window pixel along each axis (the canvas is stretched to fit).
engine::Vec2 pointsPerPixel() {
    // Subtracting the mapped origin cancels any offset, and fabs allows for a flipped axis. If one
    // point covers 0.5 pixels, the result is 2 points per pixel; a zero span falls back to 1.
    const engine::Vec2 origin = engine::director().canvasToPixel({0, 0});
    const engine::Vec2 unit = engine::director().canvasToPixel({1, 1});
    const float px = std::fabs(unit.x - origin.x);
    const float py = std::fabs(unit.y - origin.y);
    return {px > 0 ? 1.0f / px : 1.0f, py > 0 ? 1.0f / py : 1.0f};
}

}  // namespace

std::unique_ptr<HouseAdOverlay> HouseAdOverlay::create(const std::string& placement,
                                                       std::function<void()> onClose) {
    std::unique_ptr<HouseAdOverlay> overlay(new (std::nothrow) HouseAdOverlay());
    if (!overlay) return nullptr;
    overlay->placement_ = placement;
    overlay->onClose_ = std::move(onClose);
    if (!overlay->init()) return nullptr;
    return overlay;
}

HouseAdOverlay::~HouseAdOverlay() {
    if (auto gone = std::move(gone_)) gone();
}

bool HouseAdOverlay::init() {
    if (!Layer::init()) return false;
    setName("HouseAd");
    const engine::Size window = contentSize();

    auto picture = engine::Sprite::create("HouseAd_" + placement_ + ".png");
    auto close = engine::Sprite::create("HouseAd_Close.png");
    if (!picture || !close) return false;
    const engine::Size p = picture->contentSize();
    picture->setPosition(window.width / 2, window.height / 2);
    // Exact fit, like the game's canvas: the advert covers the whole window.
    if (p.width > 0 && p.height > 0) picture->setScale(window.width / p.width, window.height / p.height);
    picture_ = add(std::move(picture));

    // The picture's own size, grown where the window is so small that it would fall
    // under the least a finger can hit.
    const engine::Size own = close->contentSize();
    const engine::Vec2 perPixel = pointsPerPixel();
    if (own.width > 0 && own.height > 0) {
        // With 2 points per pixel the least width is 56 * 2 = 112 points, so a picture 80 points
        // wide is scaled by 1.4 and one 120 wide keeps its size. Each axis is scaled separately.
        close->setScale(std::max(1.0f, kMinClosePixels * perPixel.x / own.width),
                        std::max(1.0f, kMinClosePixels * perPixel.y / own.height));
    }
    const engine::Size c{own.width * close->scaleX(), own.height * close->scaleY()};
    // Uses the scaled size, so a grown button keeps its margin from the window's edges.
    close->setPosition(window.width - kCloseMargin - c.width / 2, window.height - kCloseMargin - c.height / 2);
    closeButton_ = add(std::move(close), 1);

    listenToTouches();
    listenToKeys();
    return true;
}

engine::Vec2 HouseAdOverlay::closeButtonCentre() const {
    const engine::Rect box = closeButtonBox();
    return {box.midX(), box.midY()};
}

engine::Rect HouseAdOverlay::closeButtonBox() const {
    const engine::Rect box = closeButton_->boundingBox();
    const engine::Vec2 low = convertToWorldSpace({box.minX(), box.minY()});
    const engine::Vec2 high = convertToWorldSpace({box.maxX(), box.maxY()});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void HouseAdOverlay::detach() {
    onClose_ = nullptr;
    gone_ = nullptr;
}

void HouseAdOverlay::requestClose() {
    // The callback is emptied before it runs, so a second tap or key does nothing. Running the
    // local copy also matters because the owner may call detach from inside it, which clears
    // onClose_.
    if (!onClose_) return;
    // The owner removes this overlay; removal waits until the touch is delivered.
    std::function<void()> onClose = std::move(onClose_);
    onClose_ = nullptr;
    onClose();
}

bool HouseAdOverlay::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (closeButton_->boundingBox().contains(p)) requestClose();
    // The touch is claimed wherever it lands, not just on the button.
    return true;
}

void HouseAdOverlay::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) requestClose();
}
