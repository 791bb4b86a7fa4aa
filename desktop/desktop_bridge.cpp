/*
 * Settles which share and rate addresses the desktop uses and carries out the player's two host
 * actions with them. loadBridgeSettings merges the command line, host.conf and the built-in
 * defaults field by field, and the result reaches the bridge through setSettings, which checks it
 * once more. From then on run reads only settings_, either composing the clipboard text or opening
 * the store page, and ends by telling the hook. Problems go to the engine's log and never stop the
 * program.
 */
#include "desktop/desktop_bridge.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/services.h"
#include "engine/shown_text.h"

namespace {

constexpr const char* kConfigName = "host.conf";
// Two addresses and some comments fit many times over; a bigger file is not read.
constexpr std::uintmax_t kMaxConfigBytes = 64 * 1024;

// The carriage return is in the set so that a file with CRLF line ends reads the same as one with
// LF. Text of blanks alone returns early, since substr from npos would throw.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

BridgeSettings loadBridgeSettings(const std::string& dataDir, BridgeSettings fromOptions) {
    // Stays empty when the file is absent, refused or unreadable, which lets the choice at the end
    // fall through to the defaults.
    BridgeSettings fromFile;
    if (!dataDir.empty()) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / kConfigName;
        const std::string shownPath = engine::shownText(path.string(), 400);
        std::error_code ec;
        // The error_code form does not throw. A missing file, or a status that cannot be had,
        // leaves present false and passes without a message.
        const auto status = std::filesystem::status(path, ec);
        const bool present = std::filesystem::exists(status);
        // The size is asked only of a regular file. If that query fails, file_size returns the
        // largest uintmax_t, so the file takes the too-big branch and is not opened.
        const std::uintmax_t size = present && std::filesystem::is_regular_file(status)
                                        ? std::filesystem::file_size(path, ec)
                                        : 0;
        if (present && !std::filesystem::is_regular_file(status)) {
            engine::log().error(shownPath + " is not a regular file; using the default addresses");
        } else if (present && size > kMaxConfigBytes) {
            engine::log().error(shownPath + " is " + std::to_string(size) + " bytes, more than " +
                                std::to_string(kMaxConfigBytes) + "; it is not read and the default addresses are used");
        } else if (present) {
            std::ifstream in(path);
            if (!in) engine::log().error("cannot read " + shownPath + "; using the default addresses");
            std::string line;
            int number = 0;
            while (in && std::getline(in, line)) {
                // Blank and comment lines count too, so the reported number matches the one an
                // editor shows.
                ++number;
                const std::string where = shownPath + ":" + std::to_string(number) + ": ";
                const std::string text = trimmed(line);
                if (text.empty() || text[0] == '#') continue;
                // Only the first '=' splits, so an address may hold more of them: "rate_url =
                // X?id=7" gives the key "rate_url" and the value "X?id=7".
                const auto eq = text.find('=');
                if (eq == std::string::npos) {
                    engine::log().error(where + "expected key=value, line ignored");
                    continue;
                }
                const std::string key = trimmed(text.substr(0, eq));
                const std::string value = trimmed(text.substr(eq + 1));
                // When a key is repeated the last acceptable line wins, and a rejected line leaves
                // the value stored before it.
                std::string* target = key == "share_url" ? &fromFile.shareUrl
                                      : key == "rate_url" ? &fromFile.rateUrl
                                                          : nullptr;
                if (!target) {
                    engine::log().error(where + "unknown key '" + engine::shownText(key) +
                                        "' (expected share_url or rate_url)");
                } else if (value.size() > kMaxWebAddressBytes) {
                    // Length is tested before form, so an overlong value is reported by its size
                    // and not echoed into the log.
                    engine::log().error(where + "the address is " + std::to_string(value.size()) +
                                        " bytes, more than " + std::to_string(kMaxWebAddressBytes) + ", ignored");
                } else if (!isWebAddress(value)) {
                    engine::log().error(where + "'" + engine::shownText(value) +
                                        "' is not an http:// or https:// address, ignored");
                } else {
                    *target = value;
                }
            }
        }
    }
    BridgeSettings s;
    // The two addresses are chosen independently: a share address from the command line can go
    // with a rate address from the file.
    s.shareUrl = !fromOptions.shareUrl.empty() ? fromOptions.shareUrl
                 : !fromFile.shareUrl.empty()  ? fromFile.shareUrl
                                               : kDefaultShareUrl;
    s.rateUrl = !fromOptions.rateUrl.empty() ? fromOptions.rateUrl
                : !fromFile.rateUrl.empty()  ? fromFile.rateUrl
                                             : kDefaultRateUrl;
    return s;
}

DesktopBridge::DesktopBridge(BridgeSettings settings, bool headless) : headless_(headless) {
    setSettings(std::move(settings));
}

void DesktopBridge::setSettings(BridgeSettings settings) {
    // Both addresses are replaced together; nothing of the former settings is kept for a field
    // that arrives unusable.
    settings_ = std::move(settings);
    if (!isWebAddress(settings_.shareUrl)) settings_.shareUrl = kDefaultShareUrl;
    if (!isWebAddress(settings_.rateUrl)) settings_.rateUrl = kDefaultRateUrl;
}

std::string DesktopBridge::shareText() const {
    return std::string(kShareMessage) + " " + settings_.shareUrl;
}

void DesktopBridge::run(HostAction action) {
    if (action == HostAction::HostAction_Share) {
        const std::string text = shareText();
        // Headless short-circuits before SDL is reached and counts as copied, so the notice
        // appears there as well. The hook below runs whether or not the copy succeeded.
        const bool copied = headless_ || SDL_SetClipboardText(text.c_str()) == 0;
        if (copied) {
            showLinkCopied();
        } else {
            engine::log().error(std::string("cannot put the share text on the clipboard: ") + SDL_GetError());
        }
        if (hook_) hook_(action, text);
        return;
    }
    // Every action other than share ends up here. A failed open is logged, and the hook still
    // receives the address.
    if (!headless_ && SDL_OpenURL(settings_.rateUrl.c_str()) != 0)
        engine::log().error("cannot open " + settings_.rateUrl + ": " + SDL_GetError());
    if (hook_) hook_(action, settings_.rateUrl);
}
