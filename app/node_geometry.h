#pragma once
// Small questions every screen asks of its nodes: is a point on this button, where is
// the middle of its box, and the scale that makes a picture fill a given size.

#include "engine/math.h"
#include "engine/node.h"

// True when point (in node's parent's space) lies in node's box; a null node, or one
// at scale 0 (a box without area), is hit by nothing.
inline bool hits(const engine::Node* node, engine::Vec2 point) { return node && node->boundingBox().contains(point); }

// As hits, for a node that must also be shown.
inline bool hitsShown(const engine::Node* node, engine::Vec2 point) { return node && node->isVisible() && hits(node, point); }

// The centre of node's box, in its parent's space.
inline engine::Vec2 boxCentre(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    return {box.midX(), box.midY()};
}

// Scales node on each axis so that its content fills size; a node without content keeps its scale.
inline void fitTo(engine::Node& node, engine::Size size) {
    const engine::Size own = node.contentSize();
    if (own.width > 0 && own.height > 0) node.setScale(size.width / own.width, size.height / own.height);
}
