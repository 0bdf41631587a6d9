#pragma once
// The play screens' header: the level title centred, the sound toggle shown.
#include "Widgets/LevelsMenuHeader.h"

class LevelHeader : public LevelsMenuHeader {
public:
    static LevelHeader* create();
    // Created and placed at a page's header point (play screens and tutorials).
    static LevelHeader* createAt(const engine::Vec2& headerPoint);
    bool init() override;
};
