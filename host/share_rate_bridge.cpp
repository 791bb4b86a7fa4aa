/*
 * Maps two method names to handles, and a call with either handle to a parental gate laid over the
 * game, whose callback leads to run(). The director owns the pushed gate, so only a bare pointer
 * is kept here: the gate's gone hook clears it, which lets the next call through, and the
 * destructor removes that hook because it captures `this`.
 */
#include "host/share_rate_bridge.h"

#include "app/parental_gate.h"
#include "app/texts.h"
#include "engine/director.h"
#include "host/notice_overlay.h"

namespace {

enum MethodHandle : int { MethodHandle_Share = 1, MethodHandle_OpenUrl = 2 };

}  // namespace

ShareRateBridge::~ShareRateBridge() {
    // The gate belongs to the director and may outlive us.
    if (gate_) gate_->setGoneHook({});
}

engine::HostMethodRef ShareRateBridge::findStaticMethod(const std::string& /*classPath*/, const std::string& name,
                                                        const std::string& signature) {
    if (signature != "()V") return {};
    if (name == "callShare") return engine::HostMethodRef{MethodHandle_Share};
    if (name == "openURL") return engine::HostMethodRef{MethodHandle_OpenUrl};
    return {};
}

void ShareRateBridge::callStaticVoidMethod(const engine::HostMethodRef& method) {
    if (method.handle != MethodHandle_Share && method.handle != MethodHandle_OpenUrl) return;
    // One gate at a time; while it is up nothing else reaches the game anyway.
    if (gate_) return;
    const HostAction action =
        method.handle == MethodHandle_Share ? HostAction::HostAction_Share : HostAction::HostAction_OpenUrl;
    auto gate = ParentalGate::create([this, action] { run(action); });
    if (!gate) return;
    // Set before the push, while the gate is still ours; the move then hands it over and only the
    // returned pointer is left.
    gate->setGoneHook([this] { gate_ = nullptr; });
    gate_ = static_cast<ParentalGate*>(engine::director().pushOverlay(std::move(gate)));
}

void ShareRateBridge::showLinkCopied() {
    engine::director().pushOverlay(NoticeOverlay::create(::text(Text::Text_LinkCopied)));
}
