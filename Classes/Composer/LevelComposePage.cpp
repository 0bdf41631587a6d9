#include "Composer/LevelComposePage.h"

#include "Widgets/LabelFit.h"

#include <cstdio>

#include "Composer/LevelComposePlayPage.h"
#include "Composer/LevelsComposedPage.h"
#include "Data/LevelsDataModel.h"
#include "Services/MRSpaceDirector.h"
#include "base/Log.h"
#include "record/LevelRecord.h"
#include "json/Json.h"
#include "scene/Director.h"

using namespace engine;

LevelComposePage::LevelComposePage() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setBeginCallback([this](Touch* t, Event* e) { return onTouchBegan(t, e); });
    gesture->setTouchDownCallback([this](Vec2 p) { onTouchDown(p); });
}

LevelComposePage::~LevelComposePage() = default;

Scene* LevelComposePage::wrapInScene(Page* page) {
    // An editor that could not be set up (its template file is broken) is
    // no screen: an empty one would have no way back.
    if (!page) return nullptr;
    Scene* scene = Scene::create();
    if (scene) scene->addChild(page);
    return scene;
}

Scene* LevelComposePage::createSceneWithNumOfRowsAndColumns(int index) {
    return wrapInScene(createWitNumOfRowsAndColumns(index));
}

LevelComposePage* LevelComposePage::createWitNumOfRowsAndColumns(int index) {
    return createWithIndex<LevelComposePage>(index);
}

LevelComposePage* LevelComposePage::create() { return createWitNumOfRowsAndColumns(kDefaultTemplateIndex); }

Scene* LevelComposePage::createScene() { return wrapInScene(create()); }

bool LevelComposePage::init() {
    if (!Page::init()) return false;
    if (!getGameBoard()) return false;
    getPageBackButton()->setVisible(true);
    LevelHeader* h = getHeader();
    h->getLeftTitleLabel()->setVisible(false);
    LevelCenterView* view = getCenterView();
    view->getTopView()->getRestartButton()->setVisible(false);
    view->getTopView()->getUndoButton()->setVisible(false);
    h->getSoundsToggle()->setVisible(false);
    h->addChild(getTopTile());
    h->addChild(getMinusButton());
    h->addChild(getPlusButton());
    view->addChild(getGameBoard());
    h->addChild(getNextButton());
    CenterViewTop* strip = view->getTopView();
    strip->addChild(getCenterLabel());
    getCenterLabel()->setPosition(view->getContentSize().width / 2, strip->getContentSize().height / 2);
    fitCenterLabel();
    getGameLogic()->excludeHighestTiles(true);
    return true;
}

LevelHeader* LevelComposePage::getHeader() {
    if (!levelHeader) Page::header = levelHeader = LevelHeader::createAt(getHeaderPoint());
    return levelHeader;
}

LevelCenterView* LevelComposePage::getCenterView() {
    if (!levelCenterView) {
        Page::centerView = levelCenterView =
            LevelCenterView::createForPage(getCenterViewRect(), getCenterViewPoint());
        levelCenterView->setTextureRect(getCenterViewRect());
    }
    return levelCenterView;
}

Board* LevelComposePage::getGameBoard() {
    if (!gameBoard) {
        templateRecord = LevelsDataModel::loadRequiredRecord("composeTemp.json", templateIndex, "Composer", "template");
        BoardData* data = templateRecord ? templateRecord->getBoardData() : nullptr;
        if (!data) return nullptr;
        gameBoard = getCenterView()->createPlayBoard(data);
        if (!gameBoard) return nullptr;
        // The template gives the size and the start tile; the editor's
        // number is every cell's.
        layout = data->getStartLayout();
        for (int i = 0; i < layout.cells(); ++i) layout.value[i] = commonValue;
    }
    return gameBoard;
}

LevelLogic* LevelComposePage::getGameLogic() {
    if (!gameLogic) {
        gameLogic = std::make_unique<LevelLogic>(getGameBoard(), [](int, direction) {});
        gameLogic->loadLayout(layout);
    }
    return gameLogic.get();
}

TrelvoTile* LevelComposePage::getTopTile() {
    if (!topTile) {
        const float side = getHeader()->getContentSize().height / 2;
        topTile = TrelvoTile::createWithRect(Rect(0, 0, side, side));
        topTile->showValue(commonValue);
        topTile->markAsHighest(true);
        topTile->getValueLabel()->setScale(0.6f);
        const Size h = getHeader()->getContentSize();
        topTile->setPosition(h.width / 2, h.height / 2);
    }
    return topTile;
}

MRButton* LevelComposePage::makeButton(const char* picture, const char* text, float fontSize) {
    MRButton* b = MRButton::createWithImage(picture);
    b->setLabelString(text);
    b->setTTFFont(kFont, fontSize);
    return b;
}

namespace {
// The border picture of the - and + buttons, centred in their content.
void addBorder(MRButton* b) {
    Sprite* border = Sprite::create("LevelsMenuPageButtonBorder.png");
    if (!border) return;
    Sprite* content = b->getContentSprite();
    border->setAnchorPoint(Vec2(0.5f, 0.475f));
    border->setPosition(content->getContentSize().width / 2, content->getContentSize().height / 2);
    content->addChild(border, -1);
}
}  // namespace

MRButton* LevelComposePage::getMinusButton() {
    if (!minusButton) {
        minusButton = makeButton("LevelsMenuPageButtonUnSelected.png", "-", 50);
        addBorder(minusButton);
        const Size h = getHeader()->getContentSize();
        minusButton->setPosition(h.width / 2 - getTopTile()->getContentSize().width, h.height / 2);
        minusButton->setTouchDownCallback([this](Ref*) { minusButtonAction(); });
    }
    return minusButton;
}

MRButton* LevelComposePage::getPlusButton() {
    if (!plusButton) {
        plusButton = makeButton("LevelsMenuPageButtonUnSelected.png", "+", 50);
        addBorder(plusButton);
        const Size h = getHeader()->getContentSize();
        plusButton->setPosition(h.width / 2 + getTopTile()->getContentSize().width, h.height / 2);
        plusButton->setTouchDownCallback([this](Ref*) { plusButtonAction(); });
    }
    return plusButton;
}

MRButton* LevelComposePage::getNextButton() {
    if (!nextButton) {
        nextButton = makeButton("LevelsMenuPageButtonSelected.png", "next", 30);
        LevelsComposedPage::fitLabelToButton(nextButton);
        nextButton->setAnchorPoint(Vec2(1.1f, 1.25f));
        const Size h = getHeader()->getContentSize();
        nextButton->setPosition(h.width, h.height);
        nextButton->setTouchDownCallback([this](Ref*) { goNext(); });
    }
    return nextButton;
}

Label* LevelComposePage::getCenterLabel() {
    if (!centerLabel) {
        centerLabel =
            Label::createWithTTF("Select active tile on board", kFont, spaceDirector->getScaledFontSize(50));
        centerLabel->setColor(kLabelColor);
    }
    return centerLabel;
}

void LevelComposePage::fitCenterLabel() {
    fitLabel(getCenterLabel(), 1, 0.92f * getCenterView()->getContentSize().width);
}

TrelvoTile* LevelComposePage::getBoardSizeTile() {
    if (!boardSizeTile) {
        const float side = getHeader()->getContentSize().height / 2;
        boardSizeTile = TrelvoTile::createWithRect(Rect(0, 0, side, side));
        boardSizeTile->showValue(boardSize);
        boardSizeTile->markAsHighest(true);
        boardSizeTile->getValueLabel()->setScale(0.6f);
    }
    return boardSizeTile.get();
}

MRButton* LevelComposePage::getBoardSizeMinusButton() {
    if (!boardSizeMinusButton) {
        boardSizeMinusButton = makeButton("LevelsMenuPageButtonUnSelected.png", "-", 50);
        boardSizeMinusButton->setTouchDownCallback([this](Ref*) { minusBoardButtonAction(); });
    }
    return boardSizeMinusButton.get();
}

MRButton* LevelComposePage::getBoardSizePlusButton() {
    if (!boardSizePlusButton) {
        boardSizePlusButton = makeButton("LevelsMenuPageButtonUnSelected.png", "+", 50);
        boardSizePlusButton->setTouchDownCallback([this](Ref*) { plusBoardButtonAction(); });
    }
    return boardSizePlusButton.get();
}

MRButton* LevelComposePage::getWhiteTileButton() {
    if (!whiteTileButton) {
        whiteTileButton = makeButton("LevelsMenuPageButtonUnSelected.png", "+", 50);
        whiteTileButton->setTouchDownCallback([this](Ref*) { plusBoardButtonAction(); });
    }
    return whiteTileButton.get();
}

void LevelComposePage::setCommonValue(int v) {
    commonValue = v;
    getTopTile()->showValue(v);
    for (int i = 0; i < layout.cells(); ++i) layout.value[i] = v;
    LevelLogic* logic = getGameLogic();
    logic->loadLayout(layout);
    // The numbers only: the tiles keep their looks.
    logic->setAllTilesValuesTo(BoardData::IntToString(v));
}

void LevelComposePage::plusButtonAction() { setCommonValue(commonValue + 1); }

void LevelComposePage::minusButtonAction() { setCommonValue(commonValue - 1); }

void LevelComposePage::plusBoardButtonAction() {
    if (boardSize >= 5) return;
    getBoardSizeTile()->showValue(++boardSize);
    reloadBoardBySize();
}

void LevelComposePage::minusBoardButtonAction() {
    if (boardSize <= 3) return;
    getBoardSizeTile()->showValue(--boardSize);
    reloadBoardBySize();
}

void LevelComposePage::reloadBoardBySize() {
    if (!gameBoard) return;
    // The rules object points at the board: it goes with it.
    gameLogic.reset();
    gameBoard->removeFromParent();
    gameBoard = nullptr;
    if (!getGameBoard()) return;
    getCenterView()->addChild(gameBoard);
    getGameLogic()->setAllTilesValuesTo(BoardData::IntToString(commonValue));
}

bool LevelComposePage::onTouchBegan(Touch* touch, Event*) {
    return gameBoard && gameBoard->isTouchingBoardWithLocation(touch->getLocation());
}

int LevelComposePage::cellOf(const TrelvoTile* tile) const {
    const int side = layout.side;
    const tilePosition p = tile ? tile->getTilePosition() : tilePosition(-1, -1);
    if (p.row < 0 || p.column < 0 || p.row >= side || p.column >= side) return -1;
    return p.row * side + p.column;
}

void LevelComposePage::moveMarkerTo(TrelvoTile* tile) {
    gameBoard->getActiveTileBorder()->setPosition(tile->getPosition());
    if (layout.start >= 0)
        if (TrelvoTile* active =
                gameBoard->getTileAt(tilePosition(layout.start / layout.side, layout.start % layout.side)))
            active->setActive(false);
    tile->setActiveWitAnimated(true);
    layout.start = cellOf(tile);
    getGameLogic()->loadLayout(layout);
}

void LevelComposePage::onTouchDown(Vec2 location) {
    if (!gameBoard) return;
    auto* tile = dynamic_cast<TrelvoTile*>(gameBoard->getTileWithLocation(location));
    if (!tile || !Director::getInstance()->getEventDispatcher()->activating(tile)) return;
    const int cell = cellOf(tile);
    if (cell < 0) return;
    if (cell != layout.start)
        moveMarkerTo(tile);
    else
        tile->setAsClassicDead(true);  // a look only: "next" ignores it
}

std::unique_ptr<LevelDataModel> LevelComposePage::makeRecord(const puzzle::Layout<int>& board) {
    puzzle::record::Record level;
    level.layout = board;
    if (board.start < 0) {
        const tilePosition at = gameBoard->getBoardData()->initialPosition;
        level.startRow = at.row;
        level.startColumn = at.column;
    }
    const std::string text = puzzle::record::write(level);
    Log::writef("save %s", text.c_str());
    rapidjson::Document doc;
    json::parse(text, doc);
    auto record = std::make_unique<LevelDataModel>(doc);
    record->setLevelsCount(1);
    record->setLevelIndex(0);
    return record;
}

void LevelComposePage::goNext() {
    // A second tap before the test play entered must not push another.
    if (!isTopScreen() || !gameBoard) return;
    // Every tile holds the common value; the marker is where the designer put it.
    puzzle::Layout<int> board = layout;
    for (int i = 0; i < board.cells(); ++i) {
        board.value[i] = commonValue;
        board.kind[i] = puzzle::Kind::Light;
    }
    if (Scene* scene = LevelComposePlayPage::createSceneWithLevelData(makeRecord(board), layout))
        Director::getInstance()->pushScene(scene);
}
