#pragma once
// Gold-mode rules: light tiles go up, dark tiles go down; a light and a dark
// tile of equal value turn gold; the level is won when every live tile holds
// the active tile's value.
#include "Rules/LevelLogic.h"

class LevelMode2Logic : public LevelLogic {
public:
    LevelMode2Logic(Board* board, StepCallback stepCallback);
    ~LevelMode2Logic() override;

    bool didwin() override;
    void swipe(direction d) override;
    void undoSwipe(direction d) override;
    void doWinActionForAllTiles() override;

    void excludeBrickTiles();
    void undoExcludeBrickTilesWithActiveTile(TrelvoTile* tile);
    bool isThereTheSaveValueInvertedTile(TrelvoTile* tile);
    bool isThereABrickOnABoard();
    int getBrickValue();

    static constexpr float kGoldForwardMoveTime = 0.175f;

    // Entering a light tile lowers it and a dark one raises it (the gold
    // editor builds levels by playing backwards).
    bool inverted = false;

private:
    void turnGold(TrelvoTile* tile);
};
