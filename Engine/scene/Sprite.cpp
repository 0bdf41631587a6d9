/*
 * Draws one rectangle, textured or plain, whose content size follows its texture rectangle. A file
 * name becomes a Texture first, and both setters end in setTextureRect.
 */
#include "scene/Sprite.h"

#include "render/Renderer.h"
#include "scene/Director.h"

namespace engine {

Sprite::Sprite() = default;

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return createWith<Sprite>(&Sprite::initWithFile, file);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);  // a missing picture is logged and leaves us empty
    return true;
}

void Sprite::setTexture(const std::string& file) { setTexture(Texture::load(file)); }

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // Resets to the whole picture, so a sub-rectangle must be set after the texture. Null gives
    // size zero, which draw skips.
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    QuadCommand q;
    q.texture = texture_.get();
    if (q.texture) {
        float scale = Director::getInstance()->getContentScaleFactor();
        // The rectangle is stored in points: at factor 2, origin (10, 0) and size (20, 20) become
        // (20, 0) and (40, 40).
        q.textureRect = Rect(textureRect_.origin * scale, textureRect_.size * scale);
    }
    q.size = contentSize_;
    q.transform = nodeToWorld;
    q.color = Color4B(color_, opacity_);
    renderer.drawQuad(q);
}

}  // namespace engine
