#pragma once
// Where a node is drawn, worked out in the test itself from its content
// size and transform (not through the game's own hit-testing helpers).
#include "base/Geometry.h"
#include "scene/Node.h"

namespace testgeom {

// A node's content rectangle in world space: the axis-aligned bounds of it
// through the node's transform and its ancestors'.
inline engine::Rect worldRect(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    return n->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, s.width, s.height));
}

}  // namespace testgeom
