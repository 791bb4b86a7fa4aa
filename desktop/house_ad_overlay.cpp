#include "desktop/house_ad_overlay.h"

#include "engine/director.h"

namespace {

constexpr float kCloseMargin = 16.0f;
constexpr std::uint8_t kDimmedOpacity = 90;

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

    const engine::Size c = close->contentSize();
    close->setPosition(window.width - kCloseMargin - c.width / 2, window.height - kCloseMargin - c.height / 2);
    closeButton_ = add(std::move(close), 1);
    setCloseActive(false);

    listenToTouches();
    listenToKeys();
    return true;
}

void HouseAdOverlay::setCloseActive(bool active) {
    closeActive_ = active;
    if (closeButton_) closeButton_->setOpacity(active ? 255 : kDimmedOpacity);
}

engine::Vec2 HouseAdOverlay::closeButtonCentre() const {
    const engine::Rect box = closeButton_->boundingBox();
    return convertToWorldSpace({box.midX(), box.midY()});
}

void HouseAdOverlay::detach() {
    onClose_ = nullptr;
    gone_ = nullptr;
}

void HouseAdOverlay::requestClose() {
    if (!closeActive_ || !onClose_) return;
    // The owner removes this overlay; removal waits until the touch is delivered.
    std::function<void()> onClose = std::move(onClose_);
    onClose_ = nullptr;
    onClose();
}

bool HouseAdOverlay::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    if (closeButton_->boundingBox().contains(p)) requestClose();
    return true;
}

void HouseAdOverlay::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) requestClose();
}
