#include "web/web_bridge.h"

#include <emscripten.h>

#include "engine/services.h"
#include "host/web_address.h"

namespace {

// The JavaScript in share() passes these values as bare numbers, so a change here must be made
// there too.
enum ShareOutcome : int { ShareOutcome_Sheet = 0, ShareOutcome_Copied = 1, ShareOutcome_Failed = 2 };

WebBridge* liveBridge = nullptr;

}  // namespace

// Called by the page when the share sheet or the clipboard has answered.
extern "C" EMSCRIPTEN_KEEPALIVE void ho_share_finished(int outcome) {
    if (liveBridge) liveBridge->shareFinished(outcome);
}

WebBridge::WebBridge(std::string shareUrl, std::string rateUrl)
    : shareUrl_(isWebAddress(shareUrl) ? std::move(shareUrl) : kDefaultShareUrl),
      rateUrl_(isWebAddress(rateUrl) ? std::move(rateUrl) : kDefaultRateUrl) {
    liveBridge = this;
}

WebBridge::~WebBridge() {
    if (liveBridge == this) liveBridge = nullptr;
}

void WebBridge::run(HostAction action) {
    action == HostAction::HostAction_Share ? share() : openRatePage();
}

void WebBridge::share() {
    const std::string text = kShareMessage;
    // The right answer was a tap, so the browser still counts this as the user's own act.
    EM_ASM(
        {
            const text = UTF8ToString($0);
            const url = UTF8ToString($1);
            const done = function(outcome) { Module._ho_share_finished(outcome); };
            const copy = function() {
                if (!navigator.clipboard) return done(2);
                navigator.clipboard.writeText(text + " " + url).then(function() { done(1); }, function() { done(2); });
            };
            if (navigator.share) {
                navigator.share({title : document.title, text : text, url : url})
                    .then(function() { done(0); }, function(e) { e && e.name === "AbortError" ? done(0) : copy(); });
            } else {
                copy();
            }
        },
        text.c_str(), shareUrl_.c_str());
}

void WebBridge::shareFinished(int outcome) {
    if (outcome == ShareOutcome_Copied) {
        showLinkCopied();
    } else if (outcome == ShareOutcome_Failed) {
        engine::log().error("cannot share: the browser has neither a share sheet nor a clipboard it lets us use");
    }
}

void WebBridge::openRatePage() {
    // With "noopener" the new tab cannot reach back into the game's page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, rateUrl_.c_str());
}
