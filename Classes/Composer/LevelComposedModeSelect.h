#pragma once
// The composer's first screen: which mode's composed levels to open.
#include "Menus/LevelsPage.h"

class LevelComposedModeSelect : public LevelsPage {
public:
    static LevelComposedModeSelect* create();
    static engine::Scene* createScene();
    bool init() override;

    void buttonSelected(engine::Ref* sender);

    static constexpr int kClassicTag = 1;
    static constexpr int kGoldTag = 2;
};
