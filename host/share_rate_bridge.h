#pragma once
// The host methods behind the game's share and rate buttons, answered the same way by
// every host: "callShare" and "openURL" (signature "()V") are found, any other method
// is a failed look-up. A call first shows the parental gate (one at a time) and the
// host's own action runs only after its right answer.

#include <string>

#include "engine/host_bridge.h"

class ParentalGate;

inline constexpr const char* kDefaultShareUrl = "https://hidden-objects.example/";
inline constexpr const char* kDefaultRateUrl = "https://hidden-objects.example/store";
// What a share says before the game's page address.
inline constexpr const char* kShareMessage = "Come and find the hidden objects with me!";

enum class HostAction { HostAction_Share, HostAction_OpenUrl };

class ShareRateBridge : public engine::HostBridge {
public:
    ShareRateBridge() = default;
    ~ShareRateBridge() override;
    ShareRateBridge(const ShareRateBridge&) = delete;
    ShareRateBridge& operator=(const ShareRateBridge&) = delete;

    engine::HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature) override;
    // Shows the parental gate; the method runs after its right answer.
    void callStaticVoidMethod(const engine::HostMethodRef& method) override;
    void releaseClassRef(const engine::HostMethodRef&) override {}

    // The gate on screen, or null.
    ParentalGate* gate() const { return gate_; }

protected:
    // The host's share or rate action, after the gate's right answer.
    virtual void run(HostAction action) = 0;
    // Tells the player the link is on the clipboard.
    static void showLinkCopied();

private:
    ParentalGate* gate_ = nullptr;
};
