#pragma once
// A picture from a file. Its content size is the picture's size in pixels; a picture
// that is missing or cannot be decoded is reported once and drawn as a magenta
// placeholder of kPlaceholderSize.

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

inline constexpr Size kPlaceholderSize{64.0f, 64.0f};

class Sprite : public Node {
public:
    // Never null for a missing picture (the placeholder is used); null only when
    // construction itself fails.
    static std::unique_ptr<Sprite> create(const std::string& pictureFile);

    // Changes the picture by file name; the content size becomes the new picture's.
    void setPicture(const std::string& pictureFile);
    const std::string& picture() const { return picture_; }
    // True when the picture could not be found or decoded.
    bool isPlaceholder() const { return placeholder_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipX() const { return flipX_; }

    std::string_view typeName() const override { return "Sprite"; }
    void draw(RenderSink& sink, const Affine& world, float opacity) const override;

private:
    std::string picture_;
    bool flipX_ = false;
    bool placeholder_ = false;
};

}  // namespace engine
