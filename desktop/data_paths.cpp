/*
 * Finds the directory that holds res/ and the per-user data directory, using the environment, the
 * password database and the running executable's path. The string-returning functions answer with
 * an empty string when they find nothing, and findAssetsRoot() skips empty directories, so such a
 * result can be passed straight on to it. Nothing is created on disk.
 */
#include "desktop/data_paths.h"

#include "engine/shown_text.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The empty check matters: "" joined with "res" would be a relative path, looked up in the current
// directory.
bool holdsRes(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(fs::path(dir) / "res", ec);
}

// An empty HOME counts as unset and falls through to the password database.
std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

AssetsLookup findAssetsRoot(const std::string& assetsOption, const std::string& executableDir,
                            const std::string& installedDir) {
    AssetsLookup r;
    std::vector<std::string> places;
    // A given option is the only candidate, so a wrong one fails instead of falling back.
    if (!assetsOption.empty()) {
        places.push_back(assetsOption);
    } else {
        if (!executableDir.empty()) places.push_back(executableDir);
        if (!installedDir.empty()) places.push_back(installedDir);
    }
    for (const std::string& dir : places) {
        if (holdsRes(dir)) {
            r.ok = true;
            r.root = dir;
            return r;
        }
    }
    r.error = "cannot find the game's res/ directory; looked in";
    for (std::size_t i = 0; i < places.size(); ++i)
        r.error += (i ? ", " : " ") + engine::shownText((fs::path(places[i]) / "res").string(), 400);
    if (places.empty()) r.error += " nowhere";
    if (assetsOption.empty()) r.error += " (use --assets DIR to name the directory holding res/)";
    return r;
}

std::string installedDataDir(const std::string& executableDir, const std::string& fromExecutable,
                             const std::string& configured) {
    if (executableDir.empty() || fromExecutable.empty()) return configured;
    // Folds ".." by text alone: /opt/game/bin with ../share/game gives /opt/game/share/game.
    const std::string relocated = (fs::path(executableDir) / fromExecutable).lexically_normal().string();
    // The configured path is returned unchecked.
    return holdsRes(relocated) ? relocated : configured;
}

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::string defaultDataDir() {
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "hidden-objects").string();
    const std::string home = homeDir();
    if (home.empty()) return {};
    return (fs::path(home) / ".local" / "share" / "hidden-objects").string();
}
