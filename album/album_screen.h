#pragma once
// The sticker album: a book of one page per level. A page lies over its level's scene
// and holds a round spot for each of the level's things: a thing the child has found
// sits there as its sticker, one still to find as a faint silhouette of its shape. The
// arrows and a sideways swipe turn the pages; a tap on a sticker wiggles it and says its
// name, a tap on a silhouette gives a soft knock. The back key and the home button go
// back to the menu. Nothing here is timed or scored, and nothing in it changes what the
// store holds. A page whose level has not arrived yet (a browser still fetching its
// pictures) shows its empty spots and a ring of stars that fills, and fills in by
// itself when the pictures are here.

#include <array>
#include <memory>

#include "album/album_layout.h"
#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class AlbumScreen : public engine::Layer {
public:
    static constexpr const char* kKnockSound = "Album_Knock.mp3";
    // A touch that travels this far sideways (design units) turns the page.
    static constexpr float kSwipeDistance = 110.0f;
    static constexpr float kPageTurnSeconds = 0.3f;
    static constexpr std::uint8_t kDimOpacity = 150;

    static std::unique_ptr<engine::Scene> createScene();
    // Null when the layer cannot be initialised.
    static std::unique_ptr<AlbumScreen> create();

    bool init() override;

    // Lays out page (1..kAlbumLevels, pulled into range) as the store has it now.
    void showPage(int page);
    int page() const { return page_; }
    // The sticker or silhouette of thing (1..count) on the page shown; null otherwise.
    engine::Sprite* thingSprite(int thing) const;
    bool showsSticker(int thing) const;
    // The ring of a page still waiting for its pictures; null once they are here.
    engine::Node* arrivalRing() const { return arrivalRing_; }
    engine::Sprite* nextArrow() const { return nextArrow_; }
    engine::Sprite* prevArrow() const { return prevArrow_; }
    engine::Sprite* homeButton() const { return homeButton_; }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

private:
    bool isTurning() const;
    void turnBy(int step);
    void tapThing(int thing);
    void leave();
    void pressButton(engine::Sprite* button);
    void checkArrival();

    // Plain views of the node tree, which owns every node.
    engine::Sprite* background_ = nullptr;
    engine::Sprite* themePlate_ = nullptr;
    engine::Layer* pageLayer_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::Sprite* doneStar_ = nullptr;
    engine::Sprite* nextArrow_ = nullptr;
    engine::Sprite* prevArrow_ = nullptr;
    engine::Sprite* homeButton_ = nullptr;
    engine::Node* arrivalRing_ = nullptr;
    std::array<engine::Sprite*, album_layout::kMostThings + 1> spots_{};
    std::array<engine::Sprite*, album_layout::kMostThings + 1> things_{};
    std::array<bool, album_layout::kMostThings + 1> collected_{};
    int page_ = 0;
    int count_ = 0;
    bool leaving_ = false;
    unsigned nameVoiceId_ = 0;
    engine::Vec2 touchStart_;
    bool touchTurned_ = false;
};
