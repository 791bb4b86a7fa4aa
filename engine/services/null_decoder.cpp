/*
 * Answers size questions without decoding pixels: pictures by the checks on their files, text by
 * an estimate from point size and characters.
 */
#include "engine/null_decoder.h"

#include "engine/picture_header.h"

namespace engine {

std::optional<Size> NullDecoder::pictureSize(const std::string& path) { return checkedPictureSize(path); }

std::optional<Size> NullDecoder::textSize(const std::string&, float pointSize, const std::string& text) {
    return estimatedTextSize(pointSize, text);
}

}  // namespace engine
