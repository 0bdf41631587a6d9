#pragma once
// The strip above the board area; its owner sets its size.
#include "scene/Sprite.h"

class CenterViewTop : public engine::Sprite {
public:
    static CenterViewTop* create();
    bool init() override;

    static constexpr engine::Color3B kFillColor{194, 192, 190};
};
