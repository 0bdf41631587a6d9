#pragma once
// The classic test play: each swipe plays the rules backwards (the marker
// moves, the tile it leaves goes down by one); Save appends the board as it
// stands to the composed levels and goes back to the list.
#include <memory>
#include <optional>

#include "Data/LevelDataModel.h"
#include "Play/Board.h"
#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "Play/LevelLogic.h"
#include "Widgets/MRGesture.h"
#include "Widgets/Page.h"

class LevelComposePlayPage : public Page {
public:
    // The page takes the record over and deletes it with itself (also when
    // the set-up fails). The rules play editorLayout (the editor's board)
    // when one is given, else the record's start.
    static engine::Scene* createSceneWithLevelData(std::unique_ptr<LevelDataModel> levelData,
                                                   std::optional<puzzle::Layout<int>> editorLayout = {});
    static LevelComposePlayPage* createWithLevelDataModel(
        std::unique_ptr<LevelDataModel> levelData, std::optional<puzzle::Layout<int>> editorLayout = {});

    LevelComposePlayPage();
    ~LevelComposePlayPage() override;
    bool init() override;

    LevelHeader* getHeader() override;
    LevelCenterView* getCenterView() override;
    Board* getGameBoard();
    LevelLogic* getGameLogic();
    LevelDataModel* getLevelData() const { return levelData.get(); }

    void swipe(direction dir);
    void saveAction();
    void restartAction();
    void didStep(int stepCount, direction dir);

    static constexpr float kRemarkDelay = 0.2f;
    static constexpr int kListStackLevel = 3;
    static constexpr const char* kSavePicture = "orangeButton.png";

    // The Save look on a strip's Undo button, shared with the gold page.
    static void makeSaveButton(MRButton* undo);
    // Saves the board as the rules hold it, so a value still animating is
    // saved as the value it lands on. False (and the header says so) when
    // the store refused the level.
    static bool saveBoard(LevelLogic* logic, const char* key, LevelHeader* header);

protected:
    std::unique_ptr<LevelDataModel> levelData;
    // The editor's board: what the rules start from and a restart returns to.
    std::optional<puzzle::Layout<int>> editorLayout;
    Board* gameBoard = nullptr;  // child of the center view
    std::unique_ptr<MRGesture> gesture;
    std::unique_ptr<LevelLogic> gameLogic;
    LevelHeader* levelHeader = nullptr;
    LevelCenterView* levelCenterView = nullptr;
};
