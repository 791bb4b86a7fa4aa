#pragma once
// One line of text in a TrueType font. Its content size is the rendered text's size,
// measured again only when the text, font or size changes.

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class Label : public Node {
public:
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float fontSize);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setColor(Color c) { color_ = c; }
    Color color() const { return color_; }
    const std::string& font() const { return font_; }
    float fontSize() const { return fontSize_; }
    // Bumped whenever the text changes, so renderers can re-render only then.
    unsigned revision() const { return revision_; }

    std::string_view typeName() const override { return "Label"; }
    void draw(RenderSink& sink, const Affine& world, float opacity) const override;

private:
    void measure();

    std::string text_;
    std::string font_;
    float fontSize_ = 0.0f;
    Color color_{255, 255, 255, 255};
    unsigned revision_ = 0;
};

}  // namespace engine
