#pragma once
// The level map: the levels of the layout tables, three to a page. Two views in one scene, switched by the
// scales of two full-window layers: the page view (mapLayer at 1, one page picture
// and the two arrows) and the level view (levelLayer at 1, the page's three level
// buttons, each open or under a lock). Which levels are open follows the stored
// "CompleteLevel" (app/progress.h); the scene opens on the page that holds the next
// level to play. A tap on a locked level plays a soft sound and wiggles its lock. A
// level that is open but whose pictures have not arrived yet (engine::content(), a
// browser still fetching them) stays under its lock and veil with a ring of stars that
// fills, and opens by itself once they are in.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "app/layout_tables.h"
#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class LevelScreen : public engine::Layer {
public:
    static constexpr int kLevelCount = layout::kLevelCount;
    static constexpr int kPageCount = layout::kPageCount;
    static constexpr int kLevelsPerPage = layout::kLevelsPerPage;
    // Opacity of an open level or an active arrow, and of a locked level or an
    // inactive arrow. What the map draws only: a tap asks app/progress.h whether its
    // level is open, and an arrow whether there is a page its way.
    static constexpr std::uint8_t kActiveOpacity = 255;
    static constexpr std::uint8_t kInactiveOpacity = 150;
    static constexpr const char* kLockedSound = "Level_Locked.mp3";
    // Length of the input lock run on backgroundSprite, in seconds.
    static constexpr float kInputLockSeconds = 0.6f;

    // A new scene holding one new LevelScreen.
    static std::unique_ptr<engine::Scene> createScene();
    // Null when the layer cannot be initialised.
    static std::unique_ptr<LevelScreen> create();

    ~LevelScreen() override = default;
    bool init() override;

    // Chooses the first page from completedLevels, shows its picture at scale 1 and
    // sets the arrows. Runs once, at the end of init().
    void setMainLevel();
    // Shows the level buttons of page (1..kPageCount) and their locks; hides the rest.
    // Any other page hides everything.
    void callMapLevel(int page);
    // Asks for the "gameover" interstitial; runs once, 1.5 s after the scene starts.
    void CallAds();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // Scene state. Arrays are indexed from 1; entry 0 is unused. Every node is owned
    // by the node tree; these are plain views of it.
    int completedLevels = 0;
    engine::Vec2 touchPosition;
    // Forty entries, as the game's documents give it; the entries past the last level
    // stay (0, 0). More levels would make it longer.
    std::array<engine::Vec2, std::max(40, kLevelCount + 1)> levelPosition{};
    engine::Layer* levelLayer = nullptr;
    engine::Layer* mapLayer = nullptr;
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* prevArrow = nullptr;
    engine::Sprite* homeButton = nullptr;
    std::array<engine::Sprite*, kLevelCount + 1> levelButton{};
    std::array<engine::Sprite*, kPageCount + 1> mapPicture{};
    std::array<engine::Sprite*, kLevelCount + 1> levelLock{};
    engine::ParticleSystem* sparkles = nullptr;
    // Open levels still waiting for their pictures: the ring on the button's lock and
    // the veil (with its ring) on the page picture; null once the level has arrived.
    std::array<engine::Node*, kLevelCount + 1> buttonRing{};
    std::array<engine::Node*, kLevelCount + 1> pageVeil{};
    // True for an open level still waiting for its pictures (it takes no taps).
    std::array<bool, kLevelCount + 1> arriving{};

private:
    // While backgroundSprite runs an action, arrow, level and home taps are ignored.
    bool isInputLocked() const;
    void startInputLock();
    void handlePageViewTap(engine::Vec2 mapPoint);
    void handleLevelViewTap(engine::Vec2 levelPoint);
    void handleHomeTap();
    // A locked level was tapped: the soft sound and the lock's wiggle (not restarted
    // while it runs).
    void refuseLockedLevel(int level);
    // Puts the open levels whose pictures are not all here under their lock, veil and
    // ring, and checks on them until every one has arrived.
    void waitForArrivals();
    void checkArrivals();
    // Shows page (1..10) growing to the screen ratios in 0.5 s, after hiding them all.
    void turnToPage(int page);
};
