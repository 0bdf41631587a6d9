#pragma once
#include <functional>

#include "scene/Node.h"

namespace engine {

// The root of a scene-stack entry: content size = visible size, anchor (0, 0).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // The frame size the scene was laid out for. When the frame changes, a
    // scene that cannot be made again is drawn fitted into the new frame.
    Size getLayoutSize() const { return layout_; }
    // Makes the same screen again for the frame in force; a scene with one is
    // rebuilt when the frame changes size. Null (the default): fitted.
    using Rebuilder = std::function<Scene*()>;
    void setRebuilder(Rebuilder r) { rebuilder_ = std::move(r); }
    const Rebuilder& getRebuilder() const { return rebuilder_; }
    // Scale and place the scene so its layout fits `frame` whole, centred.
    void fitInto(Size frame);

private:
    Size layout_;
    Rebuilder rebuilder_;
};

}  // namespace engine
