// The scene graph reaches whoever runs it only through SceneGraphHost: a host of a
// test's own sees every call the nodes make, and the director answers when none is
// installed.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene_graph_host.h"

namespace {

class RecordingHost : public engine::SceneGraphHost {
public:
    engine::Size windowSize() const override { return {640, 480}; }
    void forgetListenersOf(engine::Node* node) override { forgotten.push_back(node); }
    void removeRoot(engine::Node* node) override { roots.push_back(node); }
    void destroyWhenSafe(std::unique_ptr<engine::Node> node) override {
        if (depth > 0) {
            waiting.push_back(std::move(node));
        } else {
            node.reset();
        }
    }
    void beginDispatch() override { ++depth; }
    void endDispatch() override {
        if (--depth == 0) waiting.clear();
    }

    std::vector<const engine::Node*> forgotten;
    std::vector<const engine::Node*> roots;
    std::vector<std::unique_ptr<engine::Node>> waiting;
    int depth = 0;
};

class SceneGraphHostTest : public ::testing::Test {
protected:
    void SetUp() override { engine::installSceneGraphHost(&host); }
    void TearDown() override { engine::installSceneGraphHost(nullptr); }
    RecordingHost host;
};

TEST_F(SceneGraphHostTest, NodesAskTheInstalledHostAndNeverTheDirector) {
    auto layer = engine::Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->contentSize(), engine::Size(640, 480));

    // A parentless node leaving is the host's to take down.
    layer->removeFromParent();
    ASSERT_EQ(host.roots.size(), 1u);
    EXPECT_EQ(host.roots[0], layer.get());

    // A child removed while a dispatch runs lives until it ends, and its listeners go
    // when it does.
    auto* child = layer->add(engine::create<engine::Node>());
    const long before = engine::Node::liveCount();
    {
        engine::DispatchMark mark(host);
        child->removeFromParent();
        EXPECT_EQ(engine::Node::liveCount(), before);
        EXPECT_TRUE(layer->children().empty());
    }
    EXPECT_EQ(engine::Node::liveCount(), before - 1);
    EXPECT_EQ(host.forgotten.back(), child);
}

TEST(SceneGraphHostDefault, WithNoHostInstalledTheDirectorAnswers) {
    engine::installSceneGraphHost(nullptr);
    EXPECT_EQ(&engine::sceneGraphHost(), static_cast<engine::SceneGraphHost*>(&engine::director()));
}

}  // namespace
