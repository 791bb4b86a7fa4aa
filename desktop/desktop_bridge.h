#pragma once
// The desktop host's static methods, as the game's share and rate buttons call them.
// callShare puts a short text with the game's page address on the clipboard and shows
// a notice; openURL opens the store page with the system's opener (never a shell).
// Both go on only past the parental gate (host/share_rate_bridge.h). Headless runs
// touch neither clipboard nor opener.

#include <functional>
#include <string>

#include "host/share_rate_bridge.h"
#include "host/web_address.h"

// Empty fields mean "not set".
struct BridgeSettings {
    std::string shareUrl;
    std::string rateUrl;
};

// The addresses to use: those given on the command line, else those of
// <dataDir>/host.conf (lines share_url=... and rate_url=...; # starts a comment), else
// the defaults. A bad line of the file is reported with its line number and skipped.
BridgeSettings loadBridgeSettings(const std::string& dataDir, BridgeSettings fromOptions);

class DesktopBridge : public ShareRateBridge {
public:
    // Empty settings fields take the defaults. headless: record, never call SDL's
    // clipboard or URL opener (there is no video subsystem).
    DesktopBridge(BridgeSettings settings, bool headless);
    // Told what was done after a right answer: the clipboard text or the address opened.
    void setActionHook(std::function<void(HostAction, const std::string&)> hook) { hook_ = std::move(hook); }
    const BridgeSettings& settings() const { return settings_; }
    // Replaces the addresses (an address that is not a web page takes the default).
    void setSettings(BridgeSettings settings);
    // The text callShare puts on the clipboard.
    std::string shareText() const;

private:
    void run(HostAction action) override;

    BridgeSettings settings_;
    bool headless_ = false;
    std::function<void(HostAction, const std::string&)> hook_;
};
