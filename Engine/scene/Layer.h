#pragma once
#include "scene/Node.h"

namespace engine {

// A full-screen container: content size = visible size, anchor (0, 0).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A plain coloured full-size rectangle layer.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
