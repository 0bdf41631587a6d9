#pragma once
#include "scene/Node.h"

namespace engine {

// The root of a scene-stack entry: content size = visible size, anchor (0, 0).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
