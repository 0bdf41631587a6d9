#pragma once
// The gold editor: the classic editor with a palette in the footer. A
// palette tile paints board tiles light, dark or dead; the "A" tile picks
// the start tile. "next" opens the gold test play.
#include "Composer/LevelComposePage.h"

class LevelComposeMode2Page : public LevelComposePage {
public:
    static engine::Scene* createSceneWithNumOfRowsAndColumns(int index);
    static LevelComposeMode2Page* createWitNumOfRowsAndColumns(int index);

    ~LevelComposeMode2Page() override;
    bool init() override;

    Board* getTileSelectBoard();
    void onTouchDown(engine::Vec2 point) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void goNext() override;
    void reloadBoardBySize() override {}

    TrelvoTile* getSelectedTile() const { return selectedTile; }
    static std::string IntToString(int n);

    static constexpr int kChooserColumn = 3;

protected:
    // Gives tile the kind of the palette's column and the common number.
    void paint(TrelvoTile* tile, int paletteColumn);
    // The kind each palette column paints (the chooser's is not used).
    static constexpr puzzle::Kind kPaletteKinds[4] = {puzzle::Kind::Light, puzzle::Kind::Dark,
                                                      puzzle::Kind::Dead, puzzle::Kind::Light};

    TrelvoTile* selectedTile = nullptr;  // a palette tile, not owned
    int paletteActiveColumn = kChooserColumn;  // the palette tile shown active
    Board* tileSelectBoard = nullptr;    // child of the footer
    std::unique_ptr<LevelDataModel> paletteRecord;
};
