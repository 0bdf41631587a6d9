#include "Composer/LevelComposePlayPage.h"

#include "Widgets/LabelFit.h"

#include "Composer/LevelsComposedPage.h"
#include "Data/LevelComposeData.h"
#include "Services/SaveNotice.h"
#include "actions/Action.h"
#include "scene/Director.h"

using namespace engine;

LevelComposePlayPage::LevelComposePlayPage() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setSwipeCallBack([this](direction d) { swipe(d); });
}

LevelComposePlayPage::~LevelComposePlayPage() = default;

Scene* LevelComposePlayPage::createSceneWithLevelData(std::unique_ptr<LevelDataModel> level,
                                                      std::optional<puzzle::Layout<int>> editor) {
    LevelComposePlayPage* page = createWithLevelDataModel(std::move(level), std::move(editor));
    Scene* scene = Scene::create();
    if (scene && page) scene->addChild(page);
    return page ? scene : nullptr;
}

LevelComposePlayPage* LevelComposePlayPage::createWithLevelDataModel(
    std::unique_ptr<LevelDataModel> level, std::optional<puzzle::Layout<int>> editor) {
    std::unique_ptr<LevelComposePlayPage> page(new LevelComposePlayPage());
    page->levelData = std::move(level);
    page->editorLayout = std::move(editor);
    if (!page->init()) return nullptr;
    page->autorelease();
    return page.release();
}

void LevelComposePlayPage::makeSaveButton(MRButton* undo) {
    undo->setImage(kSavePicture);
    undo->setLabelString("Save");
    // Centred: on the orange picture a label anchored further left sits
    // visibly off the middle.
    undo->getLabel()->setAnchorPoint(Vec2(0.5f, 0.5f));
    undo->getContentSprite()->setOpacity(255);
    undo->setActive(true);
}

bool LevelComposePlayPage::init() {
    if (!levelData || !Page::init()) return false;
    if (!getGameBoard()) return false;
    getHeader()->getLeftTitleLabel()->setVisible(false);
    getPageBackButton()->setVisible(true);
    getCenterView()->addChild(getGameBoard());
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    makeSaveButton(strip->getUndoButton());
    strip->getUndoButton()->setTouchDownCallback([this](Ref*) { saveAction(); });
    strip->getRestartButton()->setTouchDownCallback([this](Ref*) { restartAction(); });
    getGameLogic()->excludeHighestTiles(true);
    return true;
}

LevelHeader* LevelComposePlayPage::getHeader() {
    if (!levelHeader) Page::header = levelHeader = LevelHeader::createAt(getHeaderPoint());
    return levelHeader;
}

LevelCenterView* LevelComposePlayPage::getCenterView() {
    if (!levelCenterView)
        Page::centerView = levelCenterView =
            LevelCenterView::createForPage(getCenterViewRect(), getCenterViewPoint());
    return levelCenterView;
}

Board* LevelComposePlayPage::getGameBoard() {
    if (!gameBoard && levelData) {
        BoardData* data = levelData->getBoardData();
        if (!data) return nullptr;
        gameBoard = getCenterView()->createPlayBoard(data);
    }
    return gameBoard;
}

LevelLogic* LevelComposePlayPage::getGameLogic() {
    if (!gameLogic) {
        gameLogic =
            std::make_unique<LevelLogic>(getGameBoard(), [this](int n, direction d) { didStep(n, d); });
        if (editorLayout) gameLogic->showLayout(*editorLayout);
    }
    return gameLogic.get();
}

void LevelComposePlayPage::swipe(direction dir) {
    LevelLogic* logic = getGameLogic();
    if (logic->getPosition().neighbour(dir) < 0) return;
    // One still animating lands first; after a win nothing is counted.
    if (!logic->finishMove()) return;
    logic->undoSwipe(dir);
    ++logic->stepCount;
    runAction(Sequence::create(DelayTime::create(kRemarkDelay),
                               CallFunc::create([this] { getGameLogic()->excludeHighestTiles(true); })));
}

void LevelComposePlayPage::didStep(int, direction) {}

bool LevelComposePlayPage::saveBoard(LevelLogic* logic, const char* key, LevelHeader* header) {
    LevelComposeData store(DATA_SOURCE_SETTINGS, key);
    if (store.saveLevelWithBoard(logic->board)) return true;
    // Leaving now would throw the designer's level away without a word. A
    // list the store could not write says why; one the composer refused to
    // append to just says it.
    Label* title = header->getLeftTitleLabel();
    title->setString(store.writeFailed() ? SaveNotice::notSavedLine() : std::string("Not saved"));
    title->setColor(Color3B(255, 0, 0));
    title->setVisible(true);
    fitLabel(title, 1, 0.9f * header->getContentSize().width);
    return false;
}

void LevelComposePlayPage::saveAction() {
    if (!isTopScreen()) return;
    if (saveBoard(getGameLogic(), LevelComposeData::kClassicKey, getHeader()))
        Director::getInstance()->popToSceneStackLevel(kListStackLevel);
}

void LevelComposePlayPage::restartAction() {
    LevelLogic* logic = getGameLogic();
    // A move in flight lands first (the border must not run after the old tile).
    if (!logic->finishMove()) return;
    logic->reloadBoard(levelData->getBoardData());
    if (editorLayout) logic->showLayout(*editorLayout);
    logic->stepCount = 0;
    logic->excludeHighestTiles(true);
}
