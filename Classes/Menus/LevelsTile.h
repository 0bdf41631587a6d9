#pragma once
// One cell of the level grid: a button showing the slot number and whether
// the level is passed.
#include "Data/PuzzleTypes.h"
#include "Play/MRBoardTile.h"
#include "Widgets/MRButton.h"

class LevelsTile : public MRBoardTile {
public:
    static LevelsTile* createWithRect(const engine::Rect& rect);
    bool initWithRect(const engine::Rect& rect) override;

    // Never shown; held so the base's value updates have a live label.
    engine::Label* getValueLabel() override;
    void setValue(const std::string& text) override;

    void setTileId(int id) { tileId = id; }
    int getTileId() const { return tileId; }
    void setUnlocked(bool passed);
    bool isUnlocked() const { return unlocked; }
    MRButton* getTileButton();
    // A star on the passed picture of a level won in its fewest moves.
    void setPerfect(bool perfect);
    bool isPerfect() const { return perfectMark && perfectMark->isVisible(); }
    engine::Sprite* getPerfectMark() const { return perfectMark; }

    GAME_MODE gameMode = static_cast<GAME_MODE>(0);

protected:
    bool unlocked = false;
    int tileId = 0;
    MRButton* tileButton = nullptr;
    engine::Sprite* perfectMark = nullptr;  // child, over the button
    engine::RefPtr<engine::Label> hiddenValueLabel;
};
