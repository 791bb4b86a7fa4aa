/*
 * Sits between the game and the real ad plugin and traces both directions. Calls from the game
 * emit an event and go on to inner_. The inner plugin is never given the game's listener but
 * relay_, which traces each callback and then forwards it to listener_. Requests are traced before
 * they are passed on, so callbacks made from inside a request appear after it in the trace.
 */
#include "engine/headless/traced_ad_plugin.h"

namespace engine::headless {

TracedAdPlugin::TracedAdPlugin(AdPlugin& inner, Trace& trace) : inner_(inner), trace_(trace) {}

// Goes to inner_ directly and not through setListener, so destruction adds no `listener` event.
// The inner plugin must still be alive here.
TracedAdPlugin::~TracedAdPlugin() {
    // The inner plugin outlives us; it must not call into a dead relay.
    inner_.setListener(nullptr);
}

void TracedAdPlugin::init() {
    trace_.emit("ads", {textField("op", "init")});
    inner_.init();
}

void TracedAdPlugin::setListener(AdListener* listener) {
    trace_.emit("ads", {textField("op", "listener"), boolField("set", listener != nullptr)});
    // Stored before the inner plugin learns of the relay: if it calls back from inside
    // setListener, the relay already reaches the new listener. Without a listener the inner plugin
    // gets null and not the relay, so it can see that nobody listens.
    listener_ = listener;
    inner_.setListener(listener ? &relay_ : nullptr);
}

void TracedAdPlugin::cache(const std::string& name) {
    // Traced before the call: a plugin may answer from inside it.
    trace_.emit("ads", {textField("op", "cache"), textField("placement", name)});
    inner_.cache(name);
}

void TracedAdPlugin::show(const std::string& name) {
    trace_.emit("ads", {textField("op", "show"), textField("placement", name)});
    inner_.show(name);
}

// The query runs first here because its result is part of the event. Callbacks made during the
// query would therefore be traced ahead of it.
bool TracedAdPlugin::isAvailable(const std::string& name) {
    const bool available = inner_.isAvailable(name);
    trace_.emit("ads", {textField("op", "available"), textField("placement", name),
                        boolField("result", available)});
    return available;
}

// The fields common to all callbacks come first and extra follows, so op, name and placement keep
// their places in the line.
void TracedAdPlugin::traceCallback(const char* callback, const std::string& placement,
                                   std::vector<TraceField> extra) {
    std::vector<TraceField> fields{textField("op", "callback"), textField("name", callback),
                                   textField("placement", placement)};
    for (TraceField& f : extra) fields.push_back(std::move(f));
    trace_.emit("ads", std::move(fields));
}

void TracedAdPlugin::Relay::adViewDidReceiveAd(const std::string& name) {
    // Traced before forwarding, so whatever the game does in response comes later in the trace.
    // The other callbacks keep this order. With listener_ null, the event is still emitted and
    // nothing is forwarded.
    owner_.traceCallback("adViewDidReceiveAd", name);
    if (owner_.listener_) owner_.listener_->adViewDidReceiveAd(name);
}

void TracedAdPlugin::Relay::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                              const std::string& msg) {
    owner_.traceCallback("adViewDidFailToReceiveAdWithError", name, {textField("error", msg)});
    if (owner_.listener_) owner_.listener_->adViewDidFailToReceiveAdWithError(name, msg);
}

void TracedAdPlugin::Relay::adViewWillPresentScreen(const std::string& name) {
    owner_.traceCallback("adViewWillPresentScreen", name);
    if (owner_.listener_) owner_.listener_->adViewWillPresentScreen(name);
}

void TracedAdPlugin::Relay::adViewDidDismissScreen(const std::string& name) {
    owner_.traceCallback("adViewDidDismissScreen", name);
    if (owner_.listener_) owner_.listener_->adViewDidDismissScreen(name);
}

void TracedAdPlugin::Relay::adViewWillDismissScreen(const std::string& name) {
    owner_.traceCallback("adViewWillDismissScreen", name);
    if (owner_.listener_) owner_.listener_->adViewWillDismissScreen(name);
}

void TracedAdPlugin::Relay::adViewWillLeaveApplication(const std::string& name) {
    owner_.traceCallback("adViewWillLeaveApplication", name);
    if (owner_.listener_) owner_.listener_->adViewWillLeaveApplication(name);
}

void TracedAdPlugin::Relay::reward(const std::string& name, const std::string& currency,
                                   double amount) {
    // The amount is a double, so it uses jsonNumber; floatField would narrow it to float and turn
    // 16777217 into 16777216. NaN or infinity is traced as 0, while the game receives the original
    // value.
    owner_.traceCallback("reward", name,
                         {textField("currency", currency), TraceField{"amount", jsonNumber(amount)}});
    if (owner_.listener_) owner_.listener_->reward(name, currency, amount);
}

}  // namespace engine::headless
