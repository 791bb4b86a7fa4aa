/*
 * Shows one picture: setPicture looks the file up, sizes the node to it and notes a failed
 * look-up, and draw passes the result to the sink along with the flip flag.
 */
#include "engine/sprite.h"

#include "engine/render_sink.h"
#include "engine/services.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& pictureFile) {
    auto sprite = engine::create<Sprite>();
    if (sprite) sprite->setPicture(pictureFile);
    return sprite;
}

void Sprite::setPicture(const std::string& pictureFile) {
    picture_ = pictureFile;
    const PictureInfo info = assets().picture(pictureFile);
    placeholder_ = !info.ok;
    setContentSize(info.size);
}

void Sprite::draw(RenderSink& sink, const Affine& world, float opacity) const {
    sink.drawPicture(picture_, contentSize(), world, flipX_, opacity, placeholder_);
}

}  // namespace engine
