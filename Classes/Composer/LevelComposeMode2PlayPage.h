#pragma once
// The gold test play: the gold play screen with the rules' inverted flag
// (entering a light tile lowers it, a dark one raises it), no gold forming,
// no win; Save appends the board with the editor's start tile.
#include <optional>

#include "Play/LevelMode2Scene.h"

class LevelComposeMode2PlayPage : public LevelMode2Scene {
public:
    // Take the record over, as the play screens do.
    // editorLayout: the gold editor's board, which the rules then play (and
    // a restart returns to) in place of the record's start.
    static engine::Scene* LevelSceneWithData(std::unique_ptr<LevelDataModel> levelData,
                                             std::optional<puzzle::Layout<int>> editorLayout = {});
    static engine::Scene* LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> levelData);
    static LevelComposeMode2PlayPage* createWithLevelData(std::unique_ptr<LevelDataModel> levelData);

    bool init() override;
    void restartAction() override;
    void didStep(int stepCount, direction dir) override;
    void saveAction();

protected:
    // The rules from the editor's board, else the record's; no gold.
    void loadStart();

    std::optional<puzzle::Layout<int>> editorLayout;
};
