#pragma once
// The game's one button: a picture (or an empty content node) with an
// optional label, pressed feedback, and a callback on release inside its
// touch area, which may be larger than the picture.
#include <functional>
#include <memory>
#include <string>

#include "Services/MRSpaceDirector.h"
#include "Widgets/MRGesture.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

// Stored for callers; the button does not use them.
struct ButtonMargins {
    ButtonMargins() = default;
    ButtonMargins(int a, int b, int c, int d) : top(a), right(b), bottom(c), left(d) {}
    int top = 0, right = 0, bottom = 0, left = 0;
};

class MRButton : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref* sender)>;
    // Components 0-255 as floats (not fractions).
    struct Color4F {
        float r = 0, g = 0, b = 0, a = 0;
    };

    static MRButton* createWithImage(const std::string& file);
    static MRButton* createWithString(const std::string& text);
    static MRButton* createWithSize(const engine::Size& size);

    MRButton();
    ~MRButton() override;
    bool init() override;

    engine::Sprite* getContentSprite();
    engine::Label* getLabel();
    void setLabelString(const std::string& text);
    void setLabelSize(int size);
    void setTTFFont(const std::string& fontFile, float size);
    void setImage(const std::string& file);
    void setContentSize(const engine::Size& size) override;
    void reloadContentSize();
    void setBackgroundColor(const Color4F& c);
    void setDebug(bool on);
    void setMargins(const ButtonMargins& m) { margins = m; }
    const ButtonMargins& getMargins() const { return margins; }
    void setActive(bool a) { active = a; }
    bool isActive() const { return active; }
    void setTouchAreaScale(float s) { touchAreaScaleX = touchAreaScaleY = s; }
    void setTouchAreaScaleX(float s) { touchAreaScaleX = s; }
    void setTouchAreaScaleY(float s) { touchAreaScaleY = s; }
    float getTouchAreaScaleX() const { return touchAreaScaleX; }
    float getTouchAreaScaleY() const { return touchAreaScaleY; }
    void setTouchDownCallback(Callback cb) { touchDownCallback = std::move(cb); }
    void setPressedScale(float s) { pressedScale = s; }
    float getPressedScale() const { return pressedScale; }

    // The touch rectangle in world coordinates and the test against it.
    engine::Rect getTouchRect() const;
    bool isTouchingButton(const engine::Vec2& point) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // A shift of the touch rectangle. No screen sets one now that the area
    // follows where the button is drawn.
    float touchOffsetX = 0;
    float touchOffsetY = 0;
    // Growth of the touch rectangle beyond the scales; nothing sets them.
    float touchExtraWidth = 0;
    float touchExtraHeight = 0;

private:
    bool initWithImage(const std::string& file);
    bool initWithString(const std::string& text);
    bool initWithSize(const engine::Size& size);
    bool showsPicture() const;
    void sizeToSize(const engine::Size& s);
    void setOwnSize(const engine::Size& s);

    float touchAreaScaleX = 1.0f;
    float touchAreaScaleY = 1.0f;
    bool active = true;
    engine::Size size;
    ButtonMargins margins;
    std::unique_ptr<MRGesture> gesture;
    engine::Sprite* contentSprite = nullptr;  // child
    engine::Label* label = nullptr;           // child of the content sprite
    Callback touchDownCallback;
    float pressedScale = 0.9f;
    bool hasPicture = false;  // created with a picture or given one by setImage
    bool sizing = false;      // the button is setting its own texture rectangle

protected:
    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
