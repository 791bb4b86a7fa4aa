#pragma once
// Interstitial adverts by placement name. Callbacks arrive on the main thread, and the
// plugin accepts calls made from inside its own callbacks.

#include <string>

namespace engine {

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& msg) = 0;
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
    virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    virtual void init() = 0;
    // Non-owning; the listener must outlive its installation (or be replaced first).
    virtual void setListener(AdListener* listener) = 0;
    virtual void cache(const std::string& name) = 0;
    virtual void show(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) = 0;
    // Advances simulated loading by dt seconds of game time (hosts call it every frame).
    virtual void update(float /*dt*/) {}
};

// Never fills a placement: every cache request fails at once (the default).
class NoAdPlugin : public AdPlugin {
public:
    void init() override {}
    void setListener(AdListener* listener) override { listener_ = listener; }
    void cache(const std::string& name) override {
        if (listener_) listener_->adViewDidFailToReceiveAdWithError(name, "no fill");
    }
    void show(const std::string&) override {}
    bool isAvailable(const std::string&) override { return false; }

private:
    AdListener* listener_ = nullptr;
};

}  // namespace engine
