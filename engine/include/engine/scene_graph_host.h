#pragma once
// What the scene graph asks of whoever runs it. The node code needs the window's size,
// and three things that reach past a node: forgetting its touch and key listeners when
// it goes, destroying a removed node only once the frame or input dispatch under way is
// over, and taking down a parentless node the host itself holds (an overlay). The
// director installs itself as the host when it is made; the scene graph never names it.

#include <memory>

#include "engine/math.h"

namespace engine {

class Node;

class SceneGraphHost {
public:
    virtual ~SceneGraphHost() = default;
    virtual Size windowSize() const = 0;
    virtual void forgetListenersOf(Node* node) = 0;
    // A node with no parent asked to leave: the host removes it if it holds it.
    virtual void removeRoot(Node* node) = 0;
    // Destroys node now, or after the dispatch under way when there is one.
    virtual void destroyWhenSafe(std::unique_ptr<Node> node) = 0;
    virtual void beginDispatch() = 0;
    virtual void endDispatch() = 0;
};

// The installed host; the director when nothing else was installed.
SceneGraphHost& sceneGraphHost();
// Tests may install a host of their own; null puts the director back.
void installSceneGraphHost(SceneGraphHost* host);

// Marks a dispatch for as long as it lives (a node stepping its calls or actions):
// nodes removed meanwhile are destroyed after it.
class DispatchMark {
public:
    explicit DispatchMark(SceneGraphHost& host) : host_(host) { host_.beginDispatch(); }
    ~DispatchMark() { host_.endDispatch(); }
    DispatchMark(const DispatchMark&) = delete;
    DispatchMark& operator=(const DispatchMark&) = delete;

private:
    SceneGraphHost& host_;
};

}  // namespace engine
