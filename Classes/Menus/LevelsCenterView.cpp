#include "Menus/LevelsCenterView.h"

#include "Services/MRSpaceDirector.h"
#include "Widgets/LabelFit.h"
#include "scene/Label.h"

using namespace engine;

LevelsCenterView* LevelsCenterView::createWithRect(const Rect& rect) {
    return createWithRectForGameMode(rect, GAME_MODE_CLASSIC);
}

LevelsCenterView* LevelsCenterView::createWithRectForGameMode(const Rect& rect, GAME_MODE mode) {
    return createWith<LevelsCenterView>(&LevelsCenterView::initWithRect, rect, mode);
}

LevelsCenterView::~LevelsCenterView() = default;

bool LevelsCenterView::initWithRect(const Rect& rect, GAME_MODE mode) {
    if (!init()) return false;
    gameMode = mode;
    setTextureRect(rect);
    addChild(getTopView());
    addChild(getBoardView());
    LevelsBoard* board = getLevelsBoard();
    if (!board) return false;
    getBoardView()->addChild(board);
    return true;
}

LevelsCenterViewTop* LevelsCenterView::getTopView() {
    if (!topView) {
        Size r = getTopViewRect();
        topView = LevelsCenterViewTop::createWithRectWithMode(Rect(0, 0, r.width, r.height), gameMode);
        topView->setAnchorPoint(Vec2(0, 1));
        topView->setPosition(0, getTopViewY(getBoardView()->getContentSize().height, r.height));
        topView->setButtonSelectedCallback([this](int page) { return didSelectPageAtIndex(page); });
    }
    return topView;
}

LevelsBoard* LevelsCenterView::getLevelsBoard() {
    if (!levelsBoard) {
        std::unique_ptr<LevelsBoardData> data = getLevelsBoardDataForPage(0);
        levelsBoard = LevelsBoard::createWithBoardData(data.get());
        if (!levelsBoard) return nullptr;
        shownPageData = std::move(data);
        Size area = getBoardView()->getContentSize();
        levelsBoard->setPosition(area.width / 2, area.height / 2);
    }
    return levelsBoard;
}

std::unique_ptr<LevelsBoardData> LevelsCenterView::getLevelsBoardDataForPage(int page) {
    auto data = std::make_unique<LevelsBoardData>(page, gameMode);
    data->halfHeightLimit = false;
    data->parentSize = getBoardView()->getContentSize();
    data->numberOfLevels = getTopView()->numberOfLevels;
    return data;
}

void LevelsCenterView::showPageData(std::unique_ptr<LevelsBoardData> data) {
    // The grid moves to the new data before the old one is dropped.
    getLevelsBoard()->setBoardData(data.get());
    shownPageData = std::move(data);
}

bool LevelsCenterView::didSelectPageAtIndex(int page) {
    std::unique_ptr<LevelsBoardData> data = getLevelsBoardDataForPage(page);
    if (allPagesUnlocked || (!data->isChapterLevelsCommingSoon(page) && data->isCurrentBoardUnlocked())) {
        showPageData(std::move(data));
        return true;
    }
    if (!lockedChapterCallback) return false;
    const int levelsNeeded =
        data->isChapterLevelsCommingSoon(page) ? -1 : data->getNumberOfLevelsToUnlockThisBoard();
    lockedChapterCallback(levelsNeeded, page);
    return false;
}

void LevelsCenterView::showMessage(const std::string& text) {
    if (!messageLabel) {
        if (text.empty()) return;
        messageLabel = Label::createWithTTF("", "fonts/hamburg-demibold.ttf",
                                            spaceDirector->getScaledFontSize(kMessageFontSize));
        messageLabel->setColor(kMessageColor);
        getBoardView()->addChild(messageLabel, 1);
    }
    messageLabel->setString(text);
    messageLabel->setVisible(!text.empty());
    const Size area = getBoardView()->getContentSize();
    messageLabel->setPosition(area.width / 2, area.height / 2);
    // A margin each side, as the titles have.
    fitLabel(messageLabel, 1, 0.8f * getContentSize().width);
    if (LevelsBoard* board = getLevelsBoard()) board->setVisible(text.empty());
}
