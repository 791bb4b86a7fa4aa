#pragma once
// The one popup of the play scene in its three variants (pause, time up, level
// complete) and its buttons. The popup is closed while its layer has scale 0; it opens
// and closes by scaling the whole layer about the window centre.

#include "app/button_feedback.h"
#include "app/layout_tables.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

class VoiceLine;

class PlayPopups {
public:
    static constexpr float kPopupSeconds = 0.5f;
    // The level-complete popup's way forward: the glow behind Play swells and ebbs
    // between these fractions of the design ratios, each way in kGlowPulseSeconds; the
    // stars over the banner pop in once the popup has nearly grown.
    // A tap on the glow is a tap on Play.
    static constexpr float kGlowPulseSeconds = ::kGlowPulseSeconds;
    static constexpr float kGlowSmallest = ::kGlowSmallest;
    static constexpr float kGlowLargest = ::kGlowLargest;
    static constexpr float kStarsDelaySeconds = 0.3f;
    static constexpr float kStarsPopSeconds = 0.5f;
    // Design places of the level-complete Play (and the glow under it) and of the
    // stars above the banner.
    static constexpr engine::Vec2 kCompletePlayAt = layout::kCompletePlayAt;
    static constexpr engine::Vec2 kBannerStarsAt{518.0f, 530.0f};

    enum Kind { Kind_Pause = 1, Kind_TimeUp = 2, Kind_LevelComplete = 3 };
    // What a press on the open popup asks the scene to do.
    enum class Choice { None, Puzzle, Resume, LevelMap, Replay };

    explicit PlayPopups(VoiceLine& voice) : voice_(voice) {}

    // Adds the closed popup to layer; false when a picture cannot be made.
    bool create(engine::Node& layer, engine::Vec2 centre);
    void open(int kind);
    void close();
    // True while the popup layer has any scale above 0 (growing, open or shrinking).
    bool isOpen() const;
    // A lifted finger at world point: the pressed button bounces and taps, and the
    // choice tells the scene what follows (on a resume the scene closes the popup).
    Choice press(engine::Vec2 world);

    bool isLevelComplete() const { return levelComplete_; }
    engine::Layer* layer() const { return layer_; }
    engine::Sprite* shade() const { return shade_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* banner() const { return banner_; }
    engine::Sprite* replayButton() const { return replay_; }
    engine::Sprite* menuButton() const { return menu_; }
    engine::Sprite* playButton() const { return play_; }
    // Shown in the level-complete variant only: a soft light under Play and a fan of
    // stars over the banner. Nodes of their own, so Play keeps place, scale and box.
    engine::Sprite* glow() const { return glow_; }
    engine::Sprite* stars() const { return stars_; }

private:
    // Lights the glow behind Play and pops the stars in over the banner.
    void showWayForward();
    Choice pressPlay();

    VoiceLine& voice_;
    bool levelComplete_ = false;
    engine::Layer* layer_ = nullptr;
    engine::Sprite* shade_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* banner_ = nullptr;
    engine::Sprite* replay_ = nullptr;
    engine::Sprite* menu_ = nullptr;
    engine::Sprite* play_ = nullptr;
    engine::Sprite* glow_ = nullptr;
    engine::Sprite* stars_ = nullptr;
};
