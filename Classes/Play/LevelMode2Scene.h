#pragma once
// The gold play screen: the classic one with the gold rules, catalogue and
// progress, and gold bricks in place of the highest-tile marks.
#include "Play/LevelMode2Logic.h"
#include "Play/LevelScene.h"

class LevelMode2Scene : public LevelScene {
public:
    // Takes the record over, as the classic screen does.
    static LevelMode2Scene* createWithLevelData(std::unique_ptr<LevelDataModel> levelData);
    static engine::Scene* LevelSceneWithData(std::unique_ptr<LevelDataModel> levelData);
    static engine::Scene* LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> levelData);

    LevelMode2Scene();
    ~LevelMode2Scene() override;
    bool init() override;

    void restartAction() override;
    LevelLogic* getGameLogic() override;
    void didStep(int stepCount, direction dir) override;
    void doUndo() override;
    void nextLevelAction() override;

    LevelMode2Logic* getGoldLogic() { return static_cast<LevelMode2Logic*>(getGameLogic()); }

protected:
    std::string hintRequest() override;
    std::string hintStepText(int dir) override;
    engine::Scene* sceneForNextLevel(std::unique_ptr<LevelDataModel> level) override;

    std::unique_ptr<LevelMode2Logic> goldLogic;
};
