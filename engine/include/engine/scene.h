#pragma once
// The root of what the director runs. Its size is the window size.

#include <memory>
#include <string>
#include <utility>

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    bool init() override;
    std::string_view typeName() const override { return "Scene"; }

    // A scene the player comes back to again and again (a menu, a map) is named by the
    // place it shows: a renderer keeps the textures of the pictures its last visit drew
    // after it has gone, within its budget, so the next visit of that place draws at
    // once instead of decoding them again. Empty (the default): nothing is kept.
    // Changes nothing the game sees.
    void setRevisitedPlace(std::string place) { revisitedPlace_ = std::move(place); }
    const std::string& revisitedPlace() const { return revisitedPlace_; }

private:
    std::string revisitedPlace_;
};

}  // namespace engine
