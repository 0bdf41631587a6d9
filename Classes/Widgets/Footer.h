#pragma once
// Bottom band of a page: 15 % of the screen height, with a white line along
// its top edge.
#include "scene/Sprite.h"

class Footer : public engine::Sprite {
public:
    static Footer* create();
    bool init() override;

    engine::Sprite* getTopShadow();

    static constexpr engine::Color3B kFillColor{224, 221, 217};
    static constexpr engine::Color3B kShadowColor{255, 255, 255};

protected:
    engine::Sprite* topShadow = nullptr;
};
