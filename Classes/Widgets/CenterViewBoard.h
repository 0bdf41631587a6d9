#pragma once
// The invisible square that holds the game board or the level grid.
#include "scene/Sprite.h"

class CenterViewBoard : public engine::Sprite {
public:
    static CenterViewBoard* createWithRect(const engine::Rect& rect);
    bool init() override;
};
