#include "scene/Layer.h"

#include "render/Renderer.h"
#include "scene/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize({width, height});
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    QuadCommand q;
    q.size = contentSize_;
    q.transform = nodeToWorld;
    q.color = Color4B(color_, opacity_);
    renderer.drawQuad(q);
}

}  // namespace engine
