/*
 * Keeps a button in two layers: the sprite itself carries the size and the touch test, while a
 * child content sprite carries the picture or background, the label and the pressed scaling. The
 * gesture made in the constructor passes touches to the three handlers, and a refused begin ends
 * the matter for that touch. Label and size changes pass through reloadContentSize, which picks
 * one size and applies it to both sprites.
 */
#include "Widgets/MRButton.h"

#include <algorithm>
#include <cstdint>

#include "Services/MRSpaceDirector.h"
#include "Widgets/KeepAlive.h"
#include "render/Texture.h"
#include "scene/Director.h"

using namespace engine;

namespace {
// The integer part of a component, keeping its low 8 bits.
uint8_t colorByte(float v) {
    // Converting a float beyond the integer's range is undefined, so the value is first held to
    // the 32-bit range; 2147483520 is the largest float below 2^31. After that 255.9 gives 255,
    // 256 wraps to 0 and -1 gives 255.
    v = std::clamp(v, -2147483648.0f, 2147483520.0f);
    return static_cast<uint8_t>(static_cast<int64_t>(v) & 0xFF);
}
}  // namespace

MRButton::MRButton() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setBeginCallback([this](Touch* t, Event* e) { return onTouchBegan(t, e); });
    gesture->setMovedCallback([this](Touch* t, Event* e) { onTouchMoved(t, e); });
    gesture->setEndCallback([this](Touch* t, Event* e) { onTouchEnded(t, e); });
}

MRButton::~MRButton() = default;

bool MRButton::init() { return Sprite::init(); }

MRButton* MRButton::createWithImage(const std::string& file) {
    return engine::createWith<MRButton>(&MRButton::initWithImage, file);
}

MRButton* MRButton::createWithString(const std::string& text) {
    return engine::createWith<MRButton>(&MRButton::initWithString, text);
}

MRButton* MRButton::createWithSize(const engine::Size& s) {
    return engine::createWith<MRButton>(&MRButton::initWithSize, s);
}

bool MRButton::initWithImage(const std::string& file) {
    if (!init()) return false;
    contentSprite = Sprite::create(file);
    if (!contentSprite) return false;
    addChild(contentSprite);
    // A missing picture leaves an empty sprite: the size then comes from the
    // label or a set size, so the button stays usable.
    hasPicture = contentSprite->getTexture() != nullptr;
    sizeToSize(contentSprite->getContentSize());
    setOpacity(0);
    return true;
}

bool MRButton::initWithString(const std::string& text) {
    if (!init()) return false;
    contentSprite = Sprite::create();
    if (!contentSprite) return false;
    addChild(contentSprite);
    setLabelString(text);
    setBackgroundColor({0, 0, 0, 0});
    setOpacity(0);
    return true;
}

bool MRButton::initWithSize(const engine::Size& s) {
    if (!init()) return false;
    contentSprite = Sprite::create();
    if (!contentSprite) return false;
    addChild(contentSprite);
    // Stored as well as applied, so a later reloadContentSize finds it and a label added
    // afterwards does not change the button's size.
    size = s;
    sizeToSize(s);
    return true;
}

void MRButton::sizeToSize(const engine::Size& s) {
    setOwnSize(s);
    if (contentSprite) contentSprite->setPosition(s.width / 2, s.height / 2);
}

Sprite* MRButton::getContentSprite() {
    if (!contentSprite) {
        contentSprite = Sprite::create();
        addChild(contentSprite);
    }
    return contentSprite;
}

Label* MRButton::getLabel() {
    if (!label) {
        label = Label::createWithSystemFont("", "Arial", 100);
        getContentSprite()->addChild(label);
    }
    return label;
}

void MRButton::setLabelString(const std::string& text) {
    getLabel()->setString(text);
    reloadContentSize();
}

void MRButton::setLabelSize(int s) {
    getLabel()->setFontSize(spaceDirector->getScaledFontSize(static_cast<float>(s)));
    reloadContentSize();
}

void MRButton::setTTFFont(const std::string& fontFile, float s) {
    Label* old = getLabel();
    // The label is replaced, not altered, so text and colour are carried over by hand. They are
    // read before the removal because the field holds no reference and the old label may be gone
    // after it.
    std::string text = old->getString();
    Color3B color = old->getColor();
    old->removeFromParent();
    label = Label::createWithTTF(text, fontFile, spaceDirector->getScaledFontSize(s));
    if (!label) {
        label = nullptr;
        return;
    }
    // A colour set before the font change stays with the text.
    label->setColor(color);
    getContentSprite()->addChild(label);
    reloadContentSize();
}

void MRButton::setImage(const std::string& file) {
    Texture* texture = Texture::load(file);
    if (!texture) return;  // logged by the loader; keep the current picture
    getContentSprite()->setTexture(texture);
    // From here on the picture's size outranks the size field in reloadContentSize, even for a
    // button created without a picture.
    hasPicture = true;
    sizeToSize(contentSprite->getContentSize());
    if (label) label->setPosition(contentSprite->getPosition());
}

void MRButton::setContentSize(const engine::Size& s) {
    // Sprite::setTextureRect routes through here too; only a caller's size
    // becomes the size field.
    if (sizing) {
        Sprite::setContentSize(s);
        return;
    }
    // Kept even while a picture shows, though reloadContentSize then uses the picture's size.
    size = s;
    reloadContentSize();
}

// The flag marks the setTextureRect call as the button's own. Without it the setContentSize
// override would store the size and call reloadContentSize, which comes back here, without end.
void MRButton::setOwnSize(const engine::Size& s) {
    sizing = true;
    setTextureRect(Rect(0, 0, s.width, s.height));
    sizing = false;
}

bool MRButton::showsPicture() const { return hasPicture && contentSprite && contentSprite->getTexture(); }

// The picture's size comes first, then a set size with at least one side other than 0, then the
// label's, else zero. With a set size of 300x100 and a 120x40 label the button is 300x100; with no
// set size it is 120x40. Both sprites get the same size, so the content's position, half of it, is
// also the label's centre inside the content.
void MRButton::reloadContentSize() {
    engine::Size s;
    if (showsPicture()) {
        s = contentSprite->getContentSize();
    } else if (size.width != 0 || size.height != 0) {
        s = size;
    } else if (label) {
        s = label->getContentSize();
    }
    setOwnSize(s);
    Sprite* content = getContentSprite();
    content->setTextureRect(Rect(0, 0, s.width, s.height));
    content->setPosition(s.width / 2, s.height / 2);
    if (label) label->setPosition(content->getPosition());
}

void MRButton::setBackgroundColor(const Color4F& c) {
    Sprite* content = getContentSprite();
    content->setOpacity(colorByte(c.a));
    content->setColor(Color3B(colorByte(c.r), colorByte(c.g), colorByte(c.b)));
}

void MRButton::setDebug(bool on) { setBackgroundColor(on ? Color4F{0, 0, 255, 255} : Color4F{0, 0, 0, 0}); }

Rect MRButton::getTouchRect() const {
    // Where the button is drawn, through every scale and move of it and its
    // ancestors: a tap anywhere on the picture lands.
    const engine::Size own = getContentSize();
    const Rect drawn = getNodeToWorldTransform().applyToRect(Rect(0, 0, own.width, own.height));
    const Vec2 o = drawn.origin;
    float w = drawn.size.width, h = drawn.size.height;
    float tw = w * touchAreaScaleX + touchExtraWidth;
    float th = h * touchAreaScaleY + touchExtraHeight;
    // The growth is split evenly on both sides: a drawn 100x50 at (200, 300) with touch scale 1.5
    // becomes 150x75 at (175, 287.5). The offsets are subtracted, so a positive touchOffsetX moves
    // the area left.
    return Rect(o.x - touchOffsetX - (tw - w) / 2, o.y - touchOffsetY - (th - h) / 2, tw, th);
}

bool MRButton::isTouchingButton(const Vec2& point) const { return getTouchRect().containsPoint(point); }

bool MRButton::onTouchBegan(Touch* touch, Event*) {
    if (!active) return false;
    if (!isTouchingButton(touch->getLocation())) return false;
    // The touch rectangle is computed for hidden nodes too, so visibility is checked here, up
    // through the ancestors. MRButtonToggle needs this, as its hidden buttons lie under the shown
    // one.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    if (!isVisible()) return false;
    // Only the content sprite shrinks. The touch rectangle comes from the button itself, so its
    // edges stay put while pressed.
    getContentSprite()->setScale(pressedScale);
    return true;
}

void MRButton::onTouchMoved(Touch* touch, Event*) {
    if (pressedScale == 1.0f) return;
    getContentSprite()->setScale(isTouchingButton(touch->getLocation()) ? pressedScale : 1.0f);
}

void MRButton::onTouchEnded(Touch* touch, Event*) {
    // Comes before the early returns, so the pressed look ends wherever the finger is lifted.
    getContentSprite()->setScale(1.0f);
    if (!touchDownCallback) return;
    if (!isTouchingButton(touch->getLocation())) return;
    if (!Director::getInstance()->getEventDispatcher()->activating(this)) return;
    // The callback may remove this button (an alert closing itself).
    keepUntilFrameEnds(this);
    // Runs from a copy, because the callback may set a new touchDownCallback and so destroy the
    // function that is still running.
    Callback cb = touchDownCallback;
    cb(this);
}
