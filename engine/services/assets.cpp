/*
 * Answers questions about assets by name: where a file lies, how large a picture or a text is, and
 * what a particle config holds. A name goes through the shared file search first, and the path
 * found goes to the decoder if there is one. Failures are logged through reportOnce, and the
 * caller still gets a placeholder size, an estimate or an empty optional to go on with. Good
 * pictures and particle configs stay cached until clearCache.
 */
#include "engine/assets.h"

#include "engine/services.h"
#include "engine/sprite.h"

namespace engine {

namespace {

// Lists the places in the order the search tries them, for example "hd, common, the root under
// /data".
std::string whereLooked() {
    const FileSearch& f = files();
    std::string s;
    for (const std::string& p : f.searchPaths()) {
        if (!s.empty()) s += ", ";
        s += p;
    }
    if (!s.empty()) s += ", ";
    s += "the root";
    return s + " under " + f.root();
}

std::size_t codePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3
        // A9 of one accented letter add 1.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

Size estimatedTextSize(float pointSize, const std::string& text) {
    // Four characters at 20 points give 0.6 * 20 * 4 = 48 wide and 1.2 * 20 = 24 high.
    return {0.6f * pointSize * static_cast<float>(codePoints(text)), 1.2f * pointSize};
}

void Assets::reportOnce(const std::string& name, const std::string& message) {
    // Callers put a kind such as "picture:" or "font:" before the name, so one name can be
    // reported once for each kind.
    if (!reported_.insert(name).second) return;
    log().error(message);
}

PictureInfo Assets::picture(const std::string& name) {
    auto cached = pictures_.find(name);
    if (cached != pictures_.end()) return cached->second;

    PictureInfo info;
    info.size = kPlaceholderSize;
    const std::optional<FoundFile> found = files().findPicture(name);
    const std::optional<std::string> path = found ? std::optional<std::string>(found->path) : std::nullopt;
    // Without a decoder (pure unit tests) nothing is reported: sizes come from the
    // placeholder or from setContentSize.
    if (!decoder_) {
        info.path = path.value_or("");
        info.ok = path.has_value();
        return info;
    }
    if (!path) {
        reportOnce("picture:" + name, "missing picture: " + name + " (looked in " + whereLooked() + ")");
        return info;
    }
    info.path = *path;
    const std::optional<Size> size = decoder_->pictureSize(*path);
    if (!size) {
        reportOnce("picture:" + name, "cannot decode picture: " + *path);
        return info;
    }
    info.density = found->density;
    // Converts pixels to layout units: a 200 x 100 picture found in a folder of density 2 counts
    // as 100 x 50.
    info.size = {size->width / info.density, size->height / info.density};
    info.ok = true;
    // Only good pictures are cached: a missing one may appear on a later search path.
    pictures_[name] = info;
    return info;
}

std::optional<std::string> Assets::fontPath(const std::string& name) {
    std::optional<std::string> path = files().resolve(name);
    if (!path) reportOnce("font:" + name, "missing font: " + name + " (looked in " + whereLooked() + ")");
    return path;
}

Size Assets::textSize(const std::string& fontName, float pointSize, const std::string& text) {
    const Size estimate = estimatedTextSize(pointSize, text);
    const std::optional<std::string> path = fontPath(fontName);
    if (!path || !decoder_) return estimate;
    const std::optional<Size> size = decoder_->textSize(*path, pointSize, text);
    if (!size) {
        reportOnce("font:" + fontName, "cannot open font: " + *path);
        return estimate;
    }
    return *size;
}

std::optional<std::string> Assets::resolve(const std::string& name) {
    std::optional<std::string> path = files().resolve(name);
    if (!path) reportOnce("file:" + name, "missing file: " + name + " (looked in " + whereLooked() + ")");
    return path;
}

void Assets::reportBroken(const std::string& name, const std::string& why) {
    reportOnce("broken:" + name, "cannot use " + name + ": " + why);
}

const ParticleConfig& Assets::particleConfig(const std::string& path) {
    const auto it = particleConfigs_.find(path);
    if (it != particleConfigs_.end()) return it->second;
    ParticleConfig config;
    loadParticleConfig(path, config);
    // The config is stored whatever the load made of it, so a path is loaded once until
    // clearCache, which also ends the life of the returned reference.
    return particleConfigs_.emplace(path, config).first->second;
}

void Assets::clearCache() {
    pictures_.clear();
    particleConfigs_.clear();
    // Problems that are still there are logged once more after this.
    reported_.clear();
}

}  // namespace engine
