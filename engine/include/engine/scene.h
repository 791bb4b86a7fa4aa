#pragma once
// The root of what the director runs. Its size is the window size.

#include <memory>

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    bool init() override;
    std::string_view typeName() const override { return "Scene"; }
};

}  // namespace engine
