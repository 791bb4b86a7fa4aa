/*
 * Text node whose content size follows its text, font and font size. Creation and text changes
 * both measure through the shared assets, and drawing is left to the render sink.
 */
#include "engine/label.h"

#include "engine/render_sink.h"
#include "engine/services.h"

namespace engine {

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float fontSize) {
    auto label = engine::create<Label>();
    if (!label) return nullptr;
    label->text_ = text;
    label->font_ = fontFile;
    label->fontSize_ = fontSize;
    label->measure();
    return label;
}

void Label::setText(const std::string& text) {
    // Setting the same text again costs no measuring and leaves the revision alone.
    if (text == text_) return;
    text_ = text;
    ++revision_;
    measure();
}

void Label::measure() { setContentSize(assets().textSize(font_, fontSize_, text_)); }

void Label::draw(RenderSink& sink, const Affine& world, float opacity) const {
    sink.drawLabel(*this, world, opacity);
}

}  // namespace engine
