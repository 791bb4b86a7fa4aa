/*
 * Asks the shared file search for a name and passes a hit through one helper that strips the
 * assets root; a miss stays nullopt.
 */
#include "engine/headless/asset_path.h"

#include <filesystem>

#include "engine/services.h"

namespace engine::headless {

namespace {

std::string relativeToContent(const std::string& found) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(found).lexically_normal();
    const fs::path root = fs::path(files().root()).lexically_normal();
    // The inner folder goes first: with root "a", "a/res/fr/x.png" gives "fr/x.png", but trying
    // the root first would give "res/fr/x.png".
    for (const fs::path& base : {root / "res", root}) {
        const fs::path relative = file.lexically_relative(base);
        // Empty means no relative form exists; a leading ".." means the file lies outside this
        // base.
        if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    }
    return file.generic_string();
}

}  // namespace

std::optional<std::string> resolvedAssetPath(const std::string& name) {
    const std::optional<FoundFile> found = files().find(name);
    if (!found) return std::nullopt;
    return relativeToContent(found->path);
}

std::optional<std::string> resolvedPicturePath(const std::string& name) {
    const std::optional<FoundFile> found = files().findPicture(name);
    if (!found) return std::nullopt;
    return relativeToContent(found->path);
}

// A name that doesn't resolve leaves fields unchanged.
void appendPathField(std::vector<TraceField>& fields, const std::string& name) {
    if (auto path = resolvedAssetPath(name)) fields.push_back(textField("path", *path));
}

}  // namespace engine::headless
