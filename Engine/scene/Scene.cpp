#include "scene/Scene.h"

#include "scene/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
