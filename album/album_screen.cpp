/*
 * Builds the album's nodes once and refills the same sprites for each page. init() makes a spot
 * and a thing sprite for the most things a page can hold, then opens the page that
 * lastPlayedPage() names. showPage() does all the refreshing: it reads the store and how far the
 * level's pictures have come, then sets pictures, places, visibility and collected_, which the
 * touch code asks about through showsSticker(). While pictures are still on their way, a timer
 * runs checkArrival(), which calls showPage() again once they are here.
 */
#include "album/album_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/album.h"
#include "app/arrival_ring.h"
#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/scene_shell.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/services.h"

namespace {

constexpr float kThemePlateRow = 41.0f;  // the theme's plate over the scene's top band
constexpr engine::Vec2 kNextAt{943.5f, 404.5f};
constexpr engine::Vec2 kPrevAt{80.5f, 398.0f};
constexpr engine::Vec2 kHomeAt{68.5f, 606.5f};
constexpr engine::Vec2 kDoneStarAt{846.0f, 636.0f};
constexpr float kDoneStarScale = 1.4f;
constexpr float kArrivalCheckSeconds = 0.25f;
constexpr const char* kArrivalKey = "arrival";
// Shown behind a page whose own scene has not arrived: the map's backdrop, which the
// first package always brings.
constexpr const char* kWaitingBackdrop = "LevelBG.png";

bool hasArrived(int level) { return engine::content().arrived(level) >= 1.0f; }

// A pattern with a single number leaves b unused, which snprintf allows; a name longer than 63
// characters would be cut.
std::string numbered(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

}  // namespace

std::unique_ptr<engine::Scene> AlbumScreen::createScene() { return sceneHolding<AlbumScreen>("sticker album"); }

std::unique_ptr<AlbumScreen> AlbumScreen::create() { return engine::create<AlbumScreen>(); }

bool AlbumScreen::init() {
    if (!Layer::init()) return false;
    setName("AlbumScreen");
    listenToTouches();
    listenToKeys();

    const engine::Size window = engine::director().windowSize();
    auto background = engine::Sprite::create("Hb_Background1.png");
    auto pageLayer = engine::Layer::create();
    auto board = engine::Sprite::create("Album_Board.png");
    if (!background || !pageLayer || !board) return false;
    background->setPosition(window.width / 2.0f, window.height / 2.0f);
    background->setScale(1.0f);
    background_ = add(std::move(background));

    pageLayer_ = add(std::move(pageLayer));
    board->setPosition(designPoint(album_layout::kBoardCentre));
    setRatioScale(*board);
    board_ = pageLayer_->add(std::move(board));

    // Things are numbered from 1 as in the store, so slot 0 of the arrays stays null. The picture
    // given to each thing here only stands in until showPage() sets its own.
    for (int i = 1; i <= album_layout::kMostThings; ++i) {
        auto spot = engine::Sprite::create("Album_Spot.png");
        auto thing = engine::Sprite::create("Album_Spot.png");
        if (!spot || !thing) return false;
        spots_[static_cast<std::size_t>(i)] = pageLayer_->add(std::move(spot));
        things_[static_cast<std::size_t>(i)] = pageLayer_->add(std::move(thing));
    }
    doneStar_ = addRatioSprite(*pageLayer_, "Level_Done.png", designPoint(kDoneStarAt));
    // The arrows and the home button belong to this layer, not to pageLayer_, so they keep still
    // while a page slides in.
    nextArrow_ = addRatioSprite(*this, "LevelNext.png", designPoint(kNextAt));
    prevArrow_ = addRatioSprite(*this, "LevelNext.png", designPoint(kPrevAt));
    homeButton_ = addRatioSprite(*this, "Hb_Home.png", designPoint(kHomeAt));
    if (!doneStar_ || !nextArrow_ || !prevArrow_ || !homeButton_) return false;
    doneStar_->setScale(SCALE_RATIO_X * kDoneStarScale, SCALE_RATIO_Y * kDoneStarScale);
    prevArrow_->setFlipX(true);

    // Has to come last: showPage() uses the spots, things, star and arrows without checking them
    // for null.
    showPage(lastPlayedPage());
    return true;
}

void AlbumScreen::showPage(int page) {
    page_ = std::clamp(page, 1, kAlbumLevels);
    // The arrays and thingPlace() take no more than kMostThings, so a larger count is cut here.
    count_ = std::min(albumThingCount(page_), album_layout::kMostThings);

    const bool here = hasArrived(page_);
    background_->setPicture(here ? numbered("Hb_Background%d.png", page_) : kWaitingBackdrop);
    // The node tree owns the plate and the ring, so each pointer is cleared as soon as its node is
    // removed.
    if (themePlate_) themePlate_->removeFromParent();
    themePlate_ = nullptr;
    if (arrivalRing_) arrivalRing_->removeFromParent();
    arrivalRing_ = nullptr;
    // Ends the wait of the page shown before; when checkArrival() is the caller, this is also what
    // stops its own timer.
    unschedule(kArrivalKey);
    if (!here) {
        arrivalRing_ = arrival_ring::add(*pageLayer_, designPoint(album_layout::kBoardCentre), 70.0f * SCALE_RATIO_X,
                                         22.0f * SCALE_RATIO_X);
        if (arrivalRing_) arrival_ring::show(*arrivalRing_, engine::content().arrived(page_));
        schedule([this] { checkArrival(); }, kArrivalCheckSeconds, kArrivalKey);
    } else if (auto theme = engine::Sprite::create(numbered("Hb_Theme%d.png", page_))) {
        // The plate is a child of background_, so it is placed in that picture's own units,
        // measured from its top: a picture 768 high puts it at y = 727. The size is read after
        // setPicture() so that it belongs to this page.
        const engine::Size picture = background_->contentSize();
        theme->setPosition(picture.width / 2.0f, picture.height - kThemePlateRow);
        themePlate_ = background_->add(std::move(theme));
    }

    // A spot picture 264 wide gives 0.5. The lower bound of 1 avoids dividing by zero when the
    // picture has no width.
    const float spotScale = album_layout::kSpotSide / std::max(spots_[1]->contentSize().width, 1.0f);
    for (int i = 1; i <= album_layout::kMostThings; ++i) {
        const auto at = static_cast<std::size_t>(i);
        engine::Sprite* spot = spots_[at];
        engine::Sprite* thing = things_[at];
        const bool used = i <= count_;
        spot->setVisible(used);
        thing->setVisible(used && here);
        // The sprites are reused, so a wiggle begun on the last page would otherwise carry on, or
        // leave this page's thing tilted.
        thing->stopAllActions();
        thing->setRotation(0.0f);
        // A copy of the store as it is now, taken even while the pictures are still on their way;
        // a sticker collected later shows only after another showPage().
        collected_[at] = used && hasSticker(page_, i);
        if (!used) continue;
        spot->setPosition(designPoint(album_layout::thingPlace(count_, i)));
        spot->setScale(SCALE_RATIO_X * spotScale, SCALE_RATIO_Y * spotScale);
        if (!here) continue;
        const engine::Vec2 place = spot->position();
        thing->setPicture(collected_[at] ? numbered("HbObject_Item%d_Number%d.png", page_, i)
                                         : numbered("Album_Shadow_Item%d_Number%d.png", page_, i));
        // Worked out after setPicture(), since a sticker and a silhouette may differ in size.
        const float fit = album_layout::stickerScale(thing->contentSize());
        thing->setPosition(place);
        thing->setScale(SCALE_RATIO_X * fit, SCALE_RATIO_Y * fit);
    }
    doneStar_->setVisible(here && albumPageFull(page_));
    nextArrow_->setOpacity(page_ < kAlbumLevels ? 255 : kDimOpacity);
    prevArrow_->setOpacity(page_ > 1 ? 255 : kDimOpacity);
}

void AlbumScreen::checkArrival() {
    const float arrived = engine::content().arrived(page_);
    if (arrived < 1.0f) {
        if (arrivalRing_) arrival_ring::show(*arrivalRing_, arrived);
        return;
    }
    showPage(page_);
}

// The sprites past count_ exist but are hidden, so they are answered with null. On a page still
// waiting for its pictures, a valid number gives its hidden sprite.
engine::Sprite* AlbumScreen::thingSprite(int thing) const {
    return thing >= 1 && thing <= count_ ? things_[static_cast<std::size_t>(thing)] : nullptr;
}

bool AlbumScreen::showsSticker(int thing) const {
    return thing >= 1 && thing <= count_ && collected_[static_cast<std::size_t>(thing)];
}
