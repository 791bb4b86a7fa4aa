#pragma once
// The ad plugin as the game sees it in a headless run: every call goes to the real
// plugin and into the trace as an `ads` event. The game's listener is wrapped, so each
// callback the plugin makes is traced (op "callback", its name and placement) before
// it reaches the game.

#include <string>

#include "engine/ad_plugin.h"
#include "engine/headless/trace.h"

namespace engine::headless {

class TracedAdPlugin : public AdPlugin {
public:
    // inner is not owned and must outlive this object.
    TracedAdPlugin(AdPlugin& inner, Trace& trace);
    ~TracedAdPlugin() override;

    void init() override;
    void setListener(AdListener* listener) override;
    void cache(const std::string& name) override;
    void show(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    // Host-driven simulation step; not a call of the game, so not traced.
    void update(float dt) override { inner_.update(dt); }

    AdListener* gameListener() const { return listener_; }

private:
    class Relay : public AdListener {
    public:
        explicit Relay(TracedAdPlugin& owner) : owner_(owner) {}
        void adViewDidReceiveAd(const std::string& name) override;
        void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& msg) override;
        void adViewWillPresentScreen(const std::string& name) override;
        void adViewDidDismissScreen(const std::string& name) override;
        void adViewWillDismissScreen(const std::string& name) override;
        void adViewWillLeaveApplication(const std::string& name) override;
        void reward(const std::string& name, const std::string& currency, double amount) override;

    private:
        TracedAdPlugin& owner_;
    };

    void traceCallback(const char* callback, const std::string& placement,
                       std::vector<TraceField> extra = {});

    AdPlugin& inner_;
    Trace& trace_;
    Relay relay_{*this};
    AdListener* listener_ = nullptr;
};

}  // namespace engine::headless
