#pragma once
// What each cell of the 4 x 4 level grid of one page holds.
#include <memory>
#include <string>

#include "Data/MRBoardData.h"
#include "Data/PuzzleTypes.h"
#include "Data/UserScoreModel.h"

class LevelsBoardData : public MRBoardData {
public:
    LevelsBoardData(int page, GAME_MODE mode);
    ~LevelsBoardData() override;

    int getNumberOfRows() const override { return 4; }
    int getNumberOfColumns() const override { return 4; }
    engine::Size getParentSize() const override { return parentSize; }
    // The slot number 1-16, counted from the top-left cell.
    std::string getTileValueForAt(tilePosition position) const override;

    int getTileIdAt(tilePosition position) const;
    bool isUnlockedWithId(int id);
    // Won in its fewest moves without a hint ("lpar", "lpar_mode2").
    bool isPerfectWithId(int id);
    bool isChapterLevelsCommingSoon(int page) const;
    bool isCurrentBoardUnlocked();
    int getNumberOfLevelsToUnlockThisBoard();
    UserScoreModel* getScoreModel();

    static int slotNumberAt(tilePosition position);

    engine::Size parentSize{100, 100};
    int page = 0;
    int numberOfLevels = 0;
    GAME_MODE gameMode = GAME_MODE_CLASSIC;

private:
    std::unique_ptr<UserScoreModel> scoreModel;
    std::unique_ptr<UserScoreModel> perfectModel;
};
