#include "desktop/house_ads.h"

#include <algorithm>
#include <cmath>

#include "desktop/house_ad_overlay.h"
#include "engine/director.h"

namespace {

// Float frame times summed over a load must still land on the frame that reaches it.
constexpr double kTimeSlack = 1e-6;

}  // namespace

HouseAdPlugin::HouseAdPlugin(engine::Application* app, float loadSeconds, HouseAdPacing pacing)
    : app_(app), loadSeconds_(std::isfinite(loadSeconds) ? std::max(0.0f, loadSeconds) : 0.0), pacing_(pacing) {}

HouseAdPlugin::~HouseAdPlugin() {
    // The overlay belongs to the director and may outlive us; it must not call back.
    if (overlay_) overlay_->detach();
}

void HouseAdPlugin::cache(const std::string& name) {
    if (loaded_.count(name)) return;
    const bool loading =
        std::any_of(loading_.begin(), loading_.end(), [&](const Load& l) { return l.name == name; });
    if (!loading) loading_.push_back({name, loadSeconds_});
}

void HouseAdPlugin::show(const std::string& name) {
    // shown_ is set while the present callback runs, so a show from inside it is ignored.
    if (overlay_ || !shown_.empty() || !loaded_.count(name) || !pacingAllowsShow()) return;
    loaded_.erase(name);
    auto overlay = HouseAdOverlay::create(name, [this] { close(); });
    if (!overlay) return;
    overlay->setGoneHook([this] { overlayGone(); });
    shown_ = name;
    if (listener_) listener_->adViewWillPresentScreen(name);
    overlay_ = static_cast<HouseAdOverlay*>(engine::director().pushOverlay(std::move(overlay)));
    if (app_) app_->onEnteredBackground();
}

void HouseAdPlugin::update(float dt) {
    const double step = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0;
    sinceLaunch_ += step;

    // Finished loads are taken out first: the callbacks may request more.
    std::vector<std::string> done;
    for (auto it = loading_.begin(); it != loading_.end();) {
        it->remaining -= step;
        if (it->remaining <= kTimeSlack) {
            done.push_back(it->name);
            it = loading_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& name : done) loaded_.insert(name);
    for (const std::string& name : done) {
        if (listener_) listener_->adViewDidReceiveAd(name);
    }
}

engine::Vec2 HouseAdPlugin::closeButtonCentre() const {
    return overlay_ ? overlay_->closeButtonCentre() : engine::Vec2{};
}

engine::Rect HouseAdPlugin::closeButtonBox() const {
    return overlay_ ? overlay_->closeButtonBox() : engine::Rect{};
}

bool HouseAdPlugin::pacingAllowsShow() const {
    if (sinceLaunch_ + kTimeSlack < pacing_.firstAfterSeconds) return false;
    return lastClosedAt_ < 0.0 || sinceLaunch_ - lastClosedAt_ + kTimeSlack >= pacing_.gapSeconds;
}

void HouseAdPlugin::close() {
    if (!overlay_) return;
    HouseAdOverlay* overlay = overlay_;
    const std::string name = shown_;
    overlay->detach();
    overlay_ = nullptr;
    shown_.clear();
    lastClosedAt_ = sinceLaunch_;
    if (listener_) listener_->adViewWillDismissScreen(name);
    engine::director().removeOverlay(overlay);
    if (app_) app_->onWillEnterForeground();
    if (listener_) listener_->adViewDidDismissScreen(name);
}

void HouseAdPlugin::overlayGone() {
    // Destroyed from outside (the director was reset): nothing to dismiss any more.
    overlay_ = nullptr;
    shown_.clear();
    lastClosedAt_ = sinceLaunch_;
}
