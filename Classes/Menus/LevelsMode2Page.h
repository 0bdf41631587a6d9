#pragma once
// The gold level-select screen: the classic one with the gold catalogue,
// progress, play screen and tutorial.
#include "Menus/LevelsPage.h"

class LevelsMode2Page : public LevelsPage {
public:
    static LevelsMode2Page* create();
    static engine::Scene* createScene();
    bool init() override;

    LevelsCenterView* getCenterView() override;
    LevelsDataModel* getLevelsData() override;
    void didSelectLevelAtid(int id) override;
    void dataDidCallBackWithType(DATA_RESPONSE_TYPES type) override;
    void didSelelctTutorialForMode(GAME_MODE mode) override;

protected:
    GAME_MODE getPageGameMode() const override { return GAME_MODE_GOLD; }
};
