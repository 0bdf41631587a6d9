#pragma once
// The classic editor: a solved board of one common number, chosen with - and
// + around the tile in the header; a tap picks the start tile; "next" opens
// the test play that turns it into a puzzle.
#include <rapidjson/document.h>

#include <memory>

#include "Data/LevelDataModel.h"
#include "Play/Board.h"
#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "Play/LevelLogic.h"
#include "Play/TrelvoTile.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/MRButton.h"
#include "Widgets/MRGesture.h"
#include "Widgets/Page.h"
#include "scene/Label.h"

class LevelComposePage : public Page {
public:
    static engine::Scene* createSceneWithNumOfRowsAndColumns(int index);
    static LevelComposePage* createWitNumOfRowsAndColumns(int index);
    static LevelComposePage* create();
    static engine::Scene* createScene();

    LevelComposePage();
    ~LevelComposePage() override;
    bool init() override;

    virtual void goNext();
    virtual void reloadBoardBySize();
    virtual void onTouchDown(engine::Vec2 point);
    // The touch-began handler: claims touches on the game board.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    LevelHeader* getHeader() override;
    LevelCenterView* getCenterView() override;

    Board* getGameBoard();
    LevelLogic* getGameLogic();
    TrelvoTile* getTopTile();
    MRButton* getMinusButton();
    MRButton* getPlusButton();
    MRButton* getNextButton();
    engine::Label* getCenterLabel();
    MRButton* getBoardSizeMinusButton();
    MRButton* getBoardSizePlusButton();
    MRButton* getWhiteTileButton();
    TrelvoTile* getBoardSizeTile();

    void setCommonValue(int v);
    void plusButtonAction();
    void minusButtonAction();
    void plusBoardButtonAction();
    void minusBoardButtonAction();

    int getTemplateIndex() const { return templateIndex; }

    static constexpr int kDefaultTemplateIndex = 3;
    static constexpr const char* kFont = "fonts/hamburg-demibold.ttf";
    static constexpr engine::Color3B kLabelColor{159, 155, 151};

protected:
    template <class T>
    static T* createWithIndex(int index) {
        std::unique_ptr<T> page(new T());
        page->templateIndex = index;
        if (!page->init()) return nullptr;
        page->autorelease();
        return page.release();
    }
    static engine::Scene* wrapInScene(Page* page);
    // The test play's level: the layout as a record (the board's start tile
    // when the layout has no marker), read back as any level is.
    std::unique_ptr<LevelDataModel> makeRecord(const puzzle::Layout<int>& board);
    // The header button style: picture, TTF label, added nowhere.
    static MRButton* makeButton(const char* picture, const char* text, float fontSize);
    // Keeps the hint inside the screen on frames where the font runs wide.
    void fitCenterLabel();
    // Moves the marker (border and active flag) to tile.
    void moveMarkerTo(TrelvoTile* tile);
    // The layout's cell a board tile shows; -1 for none.
    int cellOf(const TrelvoTile* tile) const;
    // The editor's board: what it shows and what "next" plays.
    puzzle::Layout<int> layout;
    int commonValue = 0;  // every cell's value, shown on the top tile
    int boardSize = 3;    // shown on the board-size tile

    int templateIndex = kDefaultTemplateIndex;
    engine::RefPtr<MRButton> whiteTileButton;  // held: added nowhere
    MRButton* nextButton = nullptr;
    std::unique_ptr<LevelLogic> gameLogic;
    MRButton* minusButton = nullptr;
    MRButton* plusButton = nullptr;
    TrelvoTile* topTile = nullptr;
    // Held: no screen adds the board-size controls.
    engine::RefPtr<TrelvoTile> boardSizeTile;
    engine::RefPtr<MRButton> boardSizeMinusButton;
    engine::RefPtr<MRButton> boardSizePlusButton;
    engine::Label* centerLabel = nullptr;
    Board* gameBoard = nullptr;  // child of the center view
    std::unique_ptr<MRGesture> gesture;
    LevelHeader* levelHeader = nullptr;
    LevelCenterView* levelCenterView = nullptr;
    // The template catalogue's record: the board values refer into it.
    std::unique_ptr<LevelDataModel> templateRecord;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
