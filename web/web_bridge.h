#pragma once
// The browser's answers to the game's share and rate buttons, past the parental gate
// (host/share_rate_bridge.h). callShare opens the browser's share sheet where there
// is one, else puts the text on the clipboard and says so; openURL opens the rating
// page in a new tab.

#include <string>

#include "host/share_rate_bridge.h"

class WebBridge : public ShareRateBridge {
public:
    // Addresses that are not http(s) are replaced by the defaults.
    WebBridge(std::string shareUrl, std::string rateUrl);
    ~WebBridge() override;

    // The page tells the outcome of a share: shown the sheet, copied, or failed.
    void shareFinished(int outcome);

private:
    void run(HostAction action) override;
    void share();
    void openRatePage();

    std::string shareUrl_;
    std::string rateUrl_;
};
