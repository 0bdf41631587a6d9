#pragma once
#include "base/Ref.h"
#include "render/Texture.h"
#include "scene/Node.h"

namespace engine {

// A picture, or with no picture a plain rectangle in the node's colour sized
// by its texture rectangle. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    static Sprite* create();                         // empty: size (0, 0)
    static Sprite* create(const std::string& file);  // missing file: logged, empty sprite
    bool init() override;
    virtual bool initWithFile(const std::string& file);

    // Replace the picture; the content size follows it. A missing file logs
    // and leaves the sprite empty.
    virtual void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Sets the content size to rect's size (in points).
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite();

protected:
    RefPtr<Texture> texture_;
    Rect textureRect_;
};

}  // namespace engine
