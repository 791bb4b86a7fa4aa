#pragma once
// Interstitial adverts: the two placements, the game's listener and the four-call
// request that the main menu and the level map both make.

#include <string>

#include "engine/ad_plugin.h"

// Shown when the main menu opens, and whenever it finishes loading.
inline constexpr const char kHomePlacement[] = "home";
// Shown 1.5 s after the level map starts; reloaded whenever it finishes loading.
inline constexpr const char kGameOverPlacement[] = "gameover";

// Shows "home" as soon as it has loaded and asks for "gameover" again when that one
// has; every other callback is ignored. It has no state, so one instance serves the
// whole process (see gameAdListener()).
class IMListener : public engine::AdListener {
public:
    IMListener() = default;
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& msg) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;
};

// The process's one listener; it lives until the process ends, so the plugin's
// pointer to it never dangles.
IMListener& gameAdListener();

// Asks for an interstitial: load it, show it if it is already loaded, ask whether it
// is available (the answer is not used) and install the game's listener.
void requestInterstitial(const char* placement);
