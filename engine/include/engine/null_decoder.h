#pragma once
// The decoder of a build without a rendering backend (headless runs and logic tests):
// a picture's size comes from its PNG or WebP header, text is measured by the same
// estimate the engine uses for a missing font, and nothing is ever decoded or drawn.

#include "engine/assets.h"

namespace engine {

class NullDecoder final : public AssetDecoder {
public:
    std::optional<Size> pictureSize(const std::string& path) override;
    std::optional<Size> textSize(const std::string& fontPath, float pointSize, const std::string& text) override;
};

}  // namespace engine
