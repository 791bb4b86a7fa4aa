#pragma once
// A layer covers the whole window: its content size is the window size, its position
// is its lower-left corner (the anchor does not shift it) and it scales and rotates
// about the window centre. Scene classes derive from it and override the input hooks.

#include <memory>

#include "engine/node.h"

namespace engine {

class Layer : public Node {
public:
    static std::unique_ptr<Layer> create();

    bool init() override;
    std::string_view typeName() const override { return "Layer"; }
    Affine nodeToParentTransform() const override;

    // One-by-one touch callbacks. onTouchBegan returning true claims the touch: then
    // only this layer receives its moves, end and cancel.
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);
    // Called when a key is released, once listenToKeys() was called.
    virtual void onKeyReleased(KeyCode key);

protected:
    // Registers a one-by-one touch listener bound to the four touch callbacks, at
    // scene-graph priority (the topmost layer in drawing order is asked first).
    void listenToTouches();
    // Delivers key releases (the back key among them) to onKeyReleased.
    void listenToKeys();

    friend class Director;
};

}  // namespace engine
