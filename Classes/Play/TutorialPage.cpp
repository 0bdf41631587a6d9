/*
 * Sets up a guided board and leads the player through it one asked-for move at a time. Gestures
 * and direction keys both end in swipe, which passes a matching move to the rules; their callback,
 * didStep, then moves the arrow and tests for a win. A win schedules an alert whose button
 * replaces the screen. Header, center view, board and rules are made on first use by their
 * getters, and each builds on the one before: the board needs the center view, the rules need the
 * board. The gold tutorial changes the flow through the virtual methods.
 */
#include "Play/TutorialPage.h"

#include <iterator>

#include "Play/LevelScene.h"
#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "Services/Navigation.h"
#include "Widgets/AletView.h"
#include "Widgets/LabelFit.h"
#include "actions/Action.h"
#include "record/SettingsKeys.h"
#include "scene/Director.h"
#include "services/Settings.h"

using namespace engine;

namespace {

constexpr direction R = DIRECTION_RIGHT, L = DIRECTION_LEFT, U = DIRECTION_UP, D = DIRECTION_DOWN,
                    ANY = DIRECTION_NONE;

// Board 1 asks for right, down, left, up, then takes any direction from the fifth move on. Board 0
// asks for right throughout.
const direction kGuidedMoves[][5] = {
    {R, R, R, R, R},
    {R, D, L, U, ANY},
};

struct ArrowStep {
    int number, stepCount;
    tilePosition hide, show;
    direction pointing;
};

// Of the screen's width, the most a text may take.
constexpr float kTextWidthShare = 0.92f;

// Positions are row then column, with rows counted upwards: moving down from {2, 1} leads to {1,
// 1}. The pointing of a step must equal the same column of kGuidedMoves, as with step 2 of board
// 1, where both say left.
const ArrowStep kArrowSteps[] = {
    {0, 1, {2, 0}, {2, 1}, R},
    {1, 1, {2, 0}, {2, 1}, D},
    {1, 2, {2, 1}, {1, 1}, L},
    {1, 3, {1, 1}, {1, 0}, U},
};

}  // namespace

TutorialPage::TutorialPage() {
    gesture = std::make_unique<MRGesture>(this);
    // The virtual swipe is looked up when the gesture happens, so a gold page gets its own version
    // although the callback is set here.
    gesture->setSwipeCallBack([this](direction d) { swipe(d); });
}

TutorialPage::~TutorialPage() = default;

TutorialPage* TutorialPage::createWithNumber(int n) { return createNumbered<TutorialPage>(n); }

Scene* TutorialPage::wrapInScene(TutorialPage* page) {
    // No tutorial (its file is broken): no screen, so the caller can go on
    // without it.
    if (!page) return nullptr;
    Scene* scene = Scene::create();
    if (scene) scene->addChild(page);
    return scene;
}

Scene* TutorialPage::createTutorial(int n) { return wrapInScene(createWithNumber(n)); }

bool TutorialPage::init() {
    const char* title = tutorialNumber == 0 ? "TUTORIAL 1/2" : tutorialNumber == 1 ? "TUTORIAL 2/2" : nullptr;
    if (!setUpCommon(title ? title : "", {2, 0}, DIRECTION_RIGHT)) return false;
    // Marks the start position, which no didStep has handled yet; later positions get the same
    // call after their move. It also creates the rules, so it must follow the board check in
    // setUpCommon.
    getGameLogic()->excludeHighestTiles(true);
    return true;
}

bool TutorialPage::setUpCommon(const std::string& title, tilePosition firstArrow,
                               direction firstArrowDirection) {
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    if (!title.empty()) getHeader()->getLeftTitleLabel()->setString(title);
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    strip->getRestartButton()->setVisible(false);
    strip->getUndoButton()->setVisible(false);
    getHeader()->getSoundsToggle()->setVisible(false);
    // Null when the record or its board data could not be loaded. Failing here makes
    // createNumbered drop the page, so later code can use the board without a test.
    if (!getGameBoard()) return false;
    getCenterView()->addChild(getGameBoard());
    showArrowAt(firstArrow, firstArrowDirection);
    Label* hint = getCenterLabel();
    strip->addChild(hint);
    hint->setPosition(getCenterView()->getContentSize().width / 2, strip->getContentSize().height / 2);
    fitHintLabel(1);
    return true;
}

// Works on the text the label holds now, so call it again after a setString. With a center view
// 500 wide the limit is 460.
void TutorialPage::fitHintLabel(float scale) {
    fitLabel(getCenterLabel(), scale, getCenterView()->getContentSize().width * kTextWidthShare);
}

LevelHeader* TutorialPage::getHeader() {
    // Page has a header member of its own that the one here hides. Both are set, so code in the
    // base sees the same object; getCenterView does likewise.
    if (!header) Page::header = header = LevelHeader::createAt(getHeaderPoint());
    return header;
}

LevelCenterView* TutorialPage::getCenterView() {
    if (!centerView)
        Page::centerView = centerView =
            LevelCenterView::createForPage(getCenterViewRect(), getCenterViewPoint());
    return centerView;
}

Label* TutorialPage::getCenterLabel() {
    if (!hintLabel) {
        hintLabel = Label::createWithTTF("All numbers must match", "fonts/hamburg-demibold.ttf",
                                         spaceDirector->getScaledFontSize(kHintFontSize));
        hintLabel->setColor(Color3B(255, 255, 255));
    }
    return hintLabel;
}

Board* TutorialPage::getGameBoard() {
    if (!gameBoard) {
        // The record is kept in a member because the board shows values it owns. A failed load
        // leaves gameBoard null, so the next call tries again.
        tutorialRecord =
            LevelsDataModel::loadRequiredRecord(getTutorialLevelsFileName(), tutorialNumber, "Tutorial", "board");
        BoardData* data = tutorialRecord ? tutorialRecord->getBoardData() : nullptr;
        if (!data) return nullptr;
        gameBoard = getCenterView()->createPlayBoard(data);
    }
    return gameBoard;
}

LevelLogic* TutorialPage::getGameLogic() {
    if (!gameLogic)
        gameLogic =
            std::make_unique<LevelLogic>(getGameBoard(), [this](int n, direction d) { didStep(n, d); });
    return gameLogic.get();
}

std::string TutorialPage::getTutorialLevelsFileName() { return "tutorials.json"; }

direction TutorialPage::guidedDirection(const GuidedRow* table, int rows, int number, int stepCount) {
    if (number < 0 || number >= rows || stepCount < 0) return DIRECTION_NONE;
    // Column 4 serves every later step: on board 1 step 2 gives left, while step 7 reads column 4
    // and gives any.
    return table[number][stepCount < 4 ? stepCount : 4];
}

void TutorialPage::guidedSwipe(LevelLogic* logic, const GuidedRow* table, int rows, direction dir) {
    // A move typed while the last one animates is asked for by the arrow
    // that move will show; only an accepted move cuts the last one short.
    const int steps = logic->stepCount + (logic->hasMoveInProgress() ? 1 : 0);
    // On board 1 with stepCount 1 and the second move still running, steps is 2, so left is asked
    // for. Using stepCount alone would ask for down again.
    const direction asked = guidedDirection(table, rows, tutorialNumber, steps);
    if (asked != DIRECTION_NONE && dir != asked) return;
    logic->swipe(dir);
}

void TutorialPage::onKeyPressed(KeyCode key, Event* event) {
    // Comes first, so a key the alert takes never reaches the board as a move.
    if (alertKey(key)) return;
    const unsigned modifiers = event ? event->getKeyModifiers() : 0;
    if (isRepeatWhileMoving(modifiers, getGameLogic())) return;
    if (direction d = swipeDirectionForKey(key, modifiers); d != DIRECTION_NONE) {
        swipe(d);
        return;
    }
    // The strip's buttons are hidden here, so these keys do nothing.
    if (MRButton* button = stripButtonForKey(getCenterView()->getTopView(), key, modifiers)) pressButton(button);
}

void TutorialPage::swipe(direction dir) {
    guidedSwipe(getGameLogic(), kGuidedMoves, static_cast<int>(std::size(kGuidedMoves)), dir);
}

void TutorialPage::hideArrowAt(tilePosition p) {
    if (TrelvoTile* tile = getGameBoard()->getTileAt(p)) tile->getTutorialArrow()->setVisible(false);
}

TrelvoTile* TutorialPage::showArrowAt(tilePosition p, direction d) {
    TrelvoTile* tile = getGameBoard()->getTileAt(p);
    if (tile) tile->showTutorialArrow(d);
    return tile;
}

void TutorialPage::didStep(int stepCount, direction) {
    for (const ArrowStep& a : kArrowSteps) {
        // Steps without a row keep the current arrow. On board 1, step 2 hides the one at {2, 1}
        // and shows one at {1, 1} pointing left; from step 4 on the last arrow stays until the
        // win.
        if (a.number != tutorialNumber || a.stepCount != stepCount) continue;
        hideArrowAt(a.hide);
        showArrowAt(a.show, a.pointing);
    }
    LevelLogic* logic = getGameLogic();
    logic->excludeHighestTiles(true);
    if (!logic->didwin()) return;
    audioManager->playSound(Audio::finalSound);
    logic->doWinActionForAllTiles();
    getCenterLabel()->setVisible(false);
    for (tilePosition p : {tilePosition(2, 0), tilePosition(2, 1), tilePosition(1, 0)}) hideArrowAt(p);
    // Only the last board completes the tutorial. The flag is set before the alert appears, so it
    // holds even if the player never presses Continue.
    if (tutorialNumber == 1) Settings::getInstance()->setBoolForKey(SettingsKeys::tutorial, true);
    scheduleAlert(tutorialNumber != 0);
}

void TutorialPage::scheduleAlert(bool last) {
    // Runs after scheduleAlert has returned, so last is captured by value.
    auto show = [this, last] {
        Size size = getBoundingBox().size;
        AletView* alert = AletView::createWitRectAndType(Rect(0, 0, size.width, size.height),
                                                         last ? ALERT_TUTORIAL_COMPLETED : ALERT_WELL_DONE);
        if (!alert) return;
        // The button's callback is what leads on; closing the alert by a tap would leave the
        // player on a finished board.
        alert->dismissOnTap = false;
        // Passing the label's present scale keeps the alert's own text size as the starting point
        // for the width limit.
        fitLabel(alert->getCenterLabel(), alert->getCenterLabel()->getScale(), size.width * kTextWidthShare);
        addChild(alert);
        alert->setPosition(size.width / 2, size.height / 2);
        alert->getRightButton()->setTouchDownCallback([this, last](Ref*) {
            if (last)
                finishedTutorial();
            else
                nextTutorial();
        });
    };
    runAction(Sequence::create(DelayTime::create(kAlertDelay), CallFunc::create(show)));
}

// The result of makeScene goes straight to replaceScene, so a maker that can get null has to bring
// its own fallback, as nextTutorial does.
void TutorialPage::replaceWith(const std::function<Scene*()>& makeScene) {
    if (!isTopScreen()) return;
    Director::getInstance()->replaceScene(makeScene());
}

void TutorialPage::nextTutorial() {
    // Without the second board (its file is broken) the levels come next.
    replaceWith([] {
        // The number is fixed because only board 0 schedules the alert that leads here; the gold
        // tutorial overrides this to count up.
        Scene* next = createTutorial(1);
        return next ? next : Navigation::get().levelsPage();
    });
}

void TutorialPage::finishedTutorial() {
    replaceWith([] { return Navigation::get().levelsPage(); });
}
