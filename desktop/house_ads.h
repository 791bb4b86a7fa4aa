#pragma once
// The desktop's own interstitial adverts. A requested placement "loads" for a set time
// of game time (advanced by update), then the listener hears adViewDidReceiveAd from
// update, on the main thread. Showing a loaded placement covers the window with its
// house advert and puts the app in the background until the advert's close button,
// there and working from the first frame, is tapped (or the back key released). A
// shown placement is used up and must be requested again. The listener may call back
// into the plugin from inside any callback.
//
// Pacing, as children's stores ask: no advert in the first two minutes after launch
// and none within three minutes of the last one closing. A show asked for sooner shows
// nothing and leaves the placement loaded for a later show.

#include <set>
#include <string>
#include <vector>

#include "engine/ad_plugin.h"
#include "engine/application.h"
#include "engine/math.h"
#include "host/advert_cover.h"

class HouseAdOverlay;

// A house advert "loads" quickly, so the menu's advert appears while the menu is still
// up rather than later over whatever screen the child has moved on to.
inline constexpr float kHouseAdLoadSeconds = 0.5f;

// Game-time seconds before the first advert and between one closing and the next.
struct HouseAdPacing {
    double firstAfterSeconds = 120.0;
    double gapSeconds = 180.0;
};

class HouseAdPlugin : public engine::AdPlugin, public AdvertCover {
public:
    // app (not owned, may be null) gets the background/foreground calls while an
    // advert is up. loadSeconds: how long a request takes to fill.
    explicit HouseAdPlugin(engine::Application* app, float loadSeconds = kHouseAdLoadSeconds,
                           HouseAdPacing pacing = {});
    ~HouseAdPlugin() override;
    HouseAdPlugin(const HouseAdPlugin&) = delete;
    HouseAdPlugin& operator=(const HouseAdPlugin&) = delete;

    void init() override {}
    void setListener(engine::AdListener* listener) override { listener_ = listener; }
    // Starts loading; a placement already loading or loaded is left as it is.
    void cache(const std::string& name) override;
    // Shows a loaded placement when the pacing allows; anything else (or a second
    // advert) shows nothing.
    void show(const std::string& name) override;
    bool isAvailable(const std::string& name) override { return loaded_.count(name) != 0; }
    // dt seconds of game time: loads progress, the pacing's clock runs.
    void update(float dt) override;

    // While an advert covers the window.
    bool isShowing() const override { return overlay_ != nullptr; }
    const std::string& shownPlacement() const { return shown_; }
    // The close button's centre and box on the canvas while an advert is up.
    engine::Vec2 closeButtonCentre() const;
    engine::Rect closeButtonBox() const;
    // Whether a show now would be honoured (pacing only; the placement must be loaded).
    bool pacingAllowsShow() const;

private:
    struct Load {
        std::string name;
        double remaining = 0.0;
    };

    void close();
    void overlayGone();

    engine::Application* app_ = nullptr;
    double loadSeconds_ = kHouseAdLoadSeconds;
    HouseAdPacing pacing_;
    double sinceLaunch_ = 0.0;
    // When the last advert closed (sinceLaunch_), or negative before the first.
    double lastClosedAt_ = -1.0;
    engine::AdListener* listener_ = nullptr;
    std::vector<Load> loading_;
    std::set<std::string> loaded_;
    HouseAdOverlay* overlay_ = nullptr;
    std::string shown_;
};
