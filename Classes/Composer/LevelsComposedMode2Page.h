#pragma once
// The composed gold levels: the classic list with the gold store, editor
// and play screen; a tap always plays.
#include "Composer/LevelsComposedPage.h"

class LevelsComposedMode2Page : public LevelsComposedPage {
public:
    static LevelsComposedMode2Page* create();
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;

    void didSelectLevelAtid(int id) override;
    void createNewLevel(engine::Ref* sender) override;
    std::string getLevelsCacehFileName() override;

protected:
    bool honoursDeleteMode() const override { return false; }
    bool isGoldList() const override { return true; }
};
