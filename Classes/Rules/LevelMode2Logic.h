#pragma once
// Gold-mode rules: light tiles go up, dark tiles go down; a light and a dark
// tile of equal value turn gold; the level is won when every live tile holds
// the active tile's value.
#include "Rules/LevelLogic.h"
#include "Rules/core/GoldBoard.h"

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

    // The state the rules decide on, as getPosition.
    const puzzle::GoldBoard<int>& getGoldBoard();

    static constexpr float kGoldForwardMoveTime = 0.175f;

    // Entering a light tile lowers it and a dark one raises it (the gold
    // editor builds levels by playing backwards).
    bool inverted = false;

protected:
    void loadState(const puzzle::Layout<int>& layout, uint32_t gold, uint32_t white) override;
    const puzzle::Position<int>& position() const override { return state; }
    puzzle::Kind kindAt(int cell) const override;
    bool canStep(direction d) const override;

private:
    void turnGold(TrelvoTile* tile);
    // Shows the reversal of cell's change: its value at once, then the gold
    // made or broken, from the state before it.
    void showReversal(const puzzle::GoldBoard<int>& before, int cell);

    puzzle::GoldBoard<int> state;
};
