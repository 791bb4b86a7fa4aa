/*
 * A request and its result meet in the ad plugin: requestInterstitial() starts a load there, and
 * the plugin reports back to the one shared listener, which picks its next step by placement name.
 */
#include "app/ad_listener.h"

#include "engine/services.h"

void IMListener::adViewDidReceiveAd(const std::string& name) {
    if (name == kHomePlacement) {
        engine::ads().show(name);
    } else if (name == kGameOverPlacement) {
        engine::ads().cache(name);
    }
}

// A failed load ends here: the listener does not ask again.
void IMListener::adViewDidFailToReceiveAdWithError(const std::string&, const std::string&) {}
void IMListener::adViewWillPresentScreen(const std::string&) {}
void IMListener::adViewDidDismissScreen(const std::string&) {}
void IMListener::adViewWillDismissScreen(const std::string&) {}
void IMListener::adViewWillLeaveApplication(const std::string&) {}
void IMListener::reward(const std::string&, const std::string&, double) {}

IMListener& gameAdListener() {
    // Built on the first call; later calls return the same object.
    static IMListener listener;
    return listener;
}

void requestInterstitial(const char* placement) {
    const std::string name = placement;
    engine::AdPlugin& ads = engine::ads();
    ads.cache(name);
    ads.show(name);
    (void)ads.isAvailable(name);
    ads.setListener(&gameAdListener());
}
