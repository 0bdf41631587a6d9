#pragma once
// The play screens' header: the level title centred, the sound toggle shown.
#include "LevelsMenu/LevelsMenuHeader.h"

class LevelHeader : public LevelsMenuHeader {
public:
    static LevelHeader* create();
    bool init() override;
};
