#pragma once
// The desktop host's static methods, as the game's share and rate buttons call them.
// callShare puts a short text with the game's page address on the clipboard and shows
// a notice; openURL opens the store page with the system's opener (never a shell).
// Both first show the parental gate and go on only after its right answer. Any other
// method is a failed look-up. Headless runs touch neither clipboard nor opener.

#include <functional>
#include <string>

#include "desktop/web_address.h"
#include "engine/host_bridge.h"

class ParentalGate;

inline constexpr const char* kDefaultShareUrl = "https://hidden-objects.example/";
inline constexpr const char* kDefaultRateUrl = "https://hidden-objects.example/store";

// Empty fields mean "not set".
struct BridgeSettings {
    std::string shareUrl;
    std::string rateUrl;
};

// The addresses to use: those given on the command line, else those of
// <dataDir>/host.conf (lines share_url=... and rate_url=...; # starts a comment), else
// the defaults. A bad line of the file is reported with its line number and skipped.
BridgeSettings loadBridgeSettings(const std::string& dataDir, BridgeSettings fromOptions);

enum class HostAction { HostAction_Share, HostAction_OpenUrl };

class DesktopBridge : public engine::HostBridge {
public:
    // Empty settings fields take the defaults. headless: record, never call SDL's
    // clipboard or URL opener (there is no video subsystem).
    DesktopBridge(BridgeSettings settings, bool headless);
    ~DesktopBridge() override;
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    engine::HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature) override;
    // Shows the parental gate; the method runs after its right answer.
    void callStaticVoidMethod(const engine::HostMethodRef& method) override;
    void releaseClassRef(const engine::HostMethodRef&) override {}

    // Told what was done after a right answer: the clipboard text or the address opened.
    void setActionHook(std::function<void(HostAction, const std::string&)> hook) { hook_ = std::move(hook); }
    const BridgeSettings& settings() const { return settings_; }
    // Replaces the addresses (an address that is not a web page takes the default).
    void setSettings(BridgeSettings settings);
    // The gate on screen, or null.
    ParentalGate* gate() const { return gate_; }
    // The text callShare puts on the clipboard.
    std::string shareText() const;

private:
    void run(HostAction action);

    BridgeSettings settings_;
    bool headless_ = false;
    ParentalGate* gate_ = nullptr;
    std::function<void(HostAction, const std::string&)> hook_;
};
