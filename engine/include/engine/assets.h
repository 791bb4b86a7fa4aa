#pragma once
// Asset look-up shared by the node types: resolves names on the search paths, asks the
// backend's decoder for picture and text sizes, caches per name, and reports each
// missing or broken file once, by name, through the log's error line.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/math.h"
#include "engine/particle_config.h"

namespace engine {

// Implemented by a backend (SDL2_image / SDL2_ttf); the engine core never decodes.
class AssetDecoder {
public:
    virtual ~AssetDecoder() = default;
    // Decodes (or finds already decoded) the picture at path; nullopt when it cannot.
    virtual std::optional<Size> pictureSize(const std::string& path) = 0;
    // Size of text rendered in the font at path and point size; nullopt when the font
    // cannot be opened.
    virtual std::optional<Size> textSize(const std::string& fontPath, float pointSize,
                                         const std::string& text) = 0;
};

// The size text is given when no font can measure it: 0.6 of the point size per
// character (code point) and 1.2 of it in height, so layout still works.
Size estimatedTextSize(float pointSize, const std::string& text);

struct PictureInfo {
    std::string path;  // resolved path; empty when missing
    Size size;         // design units (pixels / density); kPlaceholderSize-like fallback when missing
    float density = 1.0f;  // pixels per design unit of the file found
    bool ok = false;
};

class Assets {
public:
    void setDecoder(AssetDecoder* decoder) { decoder_ = decoder; }
    AssetDecoder* decoder() const { return decoder_; }
    // Picture size by file name (cached). Missing or undecodable: reported once.
    PictureInfo picture(const std::string& name);
    // Resolved font path; nullopt (reported once) when missing.
    std::optional<std::string> fontPath(const std::string& name);
    // Text size; a missing font gives an estimate so layout still works.
    Size textSize(const std::string& fontName, float pointSize, const std::string& text);
    // Resolves any other asset (sounds, particle files); reports a missing one once.
    std::optional<std::string> resolve(const std::string& name);
    // Reports a file that was found but could not be used, once per name.
    void reportBroken(const std::string& name, const std::string& why);
    // The particle file at path, read once until clearCache(): a bad file is reported
    // once however many systems are made from it.
    const ParticleConfig& particleConfig(const std::string& path);
    // Forgets every size, particle file and report (a new run starts from nothing).
    void clearCache();

private:
    void reportOnce(const std::string& name, const std::string& message);

    AssetDecoder* decoder_ = nullptr;
    std::map<std::string, PictureInfo> pictures_;
    std::map<std::string, ParticleConfig> particleConfigs_;
    std::set<std::string> reported_;
};

}  // namespace engine
