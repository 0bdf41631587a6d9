#pragma once
// Gold-mode rules: light tiles go up, dark tiles go down; a light and a dark
// tile of equal value turn gold; the level is won when every live tile holds
// the active tile's value.
#include "Play/LevelLogic.h"
#include "core/GoldBoard.h"

class LevelMode2Logic : public LevelLogic {
public:
    LevelMode2Logic(Board* board, StepCallback stepCallback);
    ~LevelMode2Logic() override;

    bool didwin() override;
    void swipe(direction d) override;
    void undoSwipe(direction d) override;
    void doWinActionForAllTiles() override;

    // Shows the gold the state holds and the tiles do not show yet: stars,
    // the border's pulse, the star sound once. Called before the first turn
    // (a play screen's set-up or restart), it forms the level's start gold
    // first; a screen that does not (the tutorial) leaves it to that turn.
    void excludeBrickTiles();
    void undoExcludeBrickTilesWithActiveTile(TrelvoTile* tile);
    bool isThereTheSaveValueInvertedTile(TrelvoTile* tile);
    bool isThereABrickOnABoard();
    int getBrickValue();

    // The state the rules decide on, as getPosition.
    const puzzle::GoldBoard<int>& getGoldBoard();
    void resume(const puzzle::Layout<int>& position, uint32_t gold) override;
    uint32_t getGoldCells() const override { return state.gold; }

    static constexpr float kGoldForwardMoveTime = 0.175f;

    // Entering a light tile lowers it and a dark one raises it (the gold
    // editor builds levels by playing backwards). Its turns form no gold: a
    // solved board is all pairs, and gold could not be entered again.
    bool inverted = false;

protected:
    void loadState(const puzzle::Layout<int>& layout) override;
    const puzzle::Position<int>& position() const override { return state; }
    puzzle::Kind kindAt(int cell) const override;
    bool canStep(direction d) const override;

private:
    void turnGold(TrelvoTile* tile);
    // Shows the reversal of cell's change: its value at once, then the gold
    // made or broken since the tiles last showed it.
    void showReversal(int cell);

    puzzle::GoldBoard<int> state;
    uint32_t shownGold = 0;       // the gold cells the tiles show
    bool beforeFirstTurn = true;  // since the load: the start gold is still to form
};
