#pragma once
// Top band of a page: 22.5 % of the screen height, with a shadow line along
// its bottom edge.
#include "scene/Sprite.h"

class Header : public engine::Sprite {
public:
    static Header* create();
    bool init() override;

    engine::Sprite* getBottomShadow();
    float getMarginLeftRight() const;
    float getMarginBottom() const;

    static constexpr engine::Color3B kFillColor{224, 221, 217};
    static constexpr engine::Color3B kShadowColor{175, 170, 165};

protected:
    engine::Sprite* bottomShadow = nullptr;
};
