/*
 * Takes its layout size from the Director once, at init; later frames only scale and move the
 * scene.
 */
#include "scene/Scene.h"

#include <algorithm>

#include "scene/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    layout_ = Director::getInstance()->getVisibleSize();
    setContentSize(layout_);
    return true;
}

void Scene::fitInto(Size frame) {
    if (layout_.width <= 0 || layout_.height <= 0 || layout_ == frame) {
        setScale(1);
        setPosition({0, 0});
        return;
    }
    // The smaller ratio keeps everything in view: 400x300 in 1000x600 gives scale 2 and x offset
    // 100.
    const float s = std::min(frame.width / layout_.width, frame.height / layout_.height);
    setScale(s);
    setPosition({(frame.width - layout_.width * s) / 2, (frame.height - layout_.height * s) / 2});
}

}  // namespace engine
