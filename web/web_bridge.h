#pragma once
// The browser's answers to the game's share and rate buttons. Both first show the
// parental gate and go on only after its right answer. callShare opens the browser's
// share sheet where there is one, else puts the text on the clipboard and says so;
// openURL opens the rating page in a new tab. Any other method is a failed look-up.

#include <string>

#include "engine/host_bridge.h"

class ParentalGate;

class WebBridge : public engine::HostBridge {
public:
    // Addresses that are not http(s) are replaced by the defaults.
    WebBridge(std::string shareUrl, std::string rateUrl);
    ~WebBridge() override;
    WebBridge(const WebBridge&) = delete;
    WebBridge& operator=(const WebBridge&) = delete;

    engine::HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature) override;
    void callStaticVoidMethod(const engine::HostMethodRef& method) override;
    void releaseClassRef(const engine::HostMethodRef&) override {}

    // The page tells the outcome of a share: shown the sheet, copied, or failed.
    void shareFinished(int outcome);

private:
    void share();
    void openRatePage();

    std::string shareUrl_;
    std::string rateUrl_;
    ParentalGate* gate_ = nullptr;
};
