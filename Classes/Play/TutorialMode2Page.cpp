/*
 * Runs the gold boards by feeding its own tables, level file and rules object into the flow of
 * TutorialPage. A swipe is checked against kGuidedMoves and handed to the gold rules, whose
 * callback lands in didStep. That moves the arrow, updates the bricks and tests for a win. A win
 * clears the hints and schedules the alert, which leads to the next board or the levels page.
 */
#include "Play/TutorialMode2Page.h"

#include <iterator>

#include "Services/AudioManager.h"
#include "Services/Navigation.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using namespace engine;

namespace {

constexpr direction R = DIRECTION_RIGHT, U = DIRECTION_UP, D = DIRECTION_DOWN, ANY = DIRECTION_NONE;

// Must agree with the arrows: on board 1 the arrow after two moves points down, and column 2 of
// row 1 is D. A mismatch would show a move that guidedSwipe refuses.
const direction kGuidedMoves[][5] = {
    {R, R, R, R, R},
    {R, R, D, D, ANY},
    {U, R, R, ANY, ANY},
};

struct ArrowStep {
    int number, stepCount;
    tilePosition hide, show;
    direction pointing;
    bool minusOne;  // the move lowers a dark tile
};

// A step without a row leaves the arrow alone, so board 0 keeps the one of step 1 until the win.
const ArrowStep kArrowSteps[] = {
    {0, 1, {2, 0}, {2, 1}, R, true}, {1, 1, {2, 0}, {2, 1}, R, true},  {1, 2, {2, 1}, {2, 2}, D, false},
    {1, 3, {2, 2}, {1, 2}, D, true}, {2, 1, {1, 0}, {2, 0}, R, false}, {2, 2, {2, 0}, {2, 1}, R, false},
};

const char* const kTitles[] = {"TUTORIAL 1/3", "TUTORIAL 2/3", "TUTORIAL 3/3"};

}  // namespace

TutorialMode2Page::TutorialMode2Page() = default;

TutorialMode2Page::~TutorialMode2Page() = default;

TutorialMode2Page* TutorialMode2Page::createWithNumber(int n) { return createNumbered<TutorialMode2Page>(n); }

Scene* TutorialMode2Page::createTutorial(int n) { return wrapInScene(createWithNumber(n)); }

bool TutorialMode2Page::init() {
    const bool known = tutorialNumber >= 0 && tutorialNumber < 3;
    const tilePosition first = tutorialNumber == 2 ? tilePosition(1, 0) : tilePosition(2, 0);
    if (!setUpCommon(known ? kTitles[tutorialNumber] : "", first,
                     tutorialNumber == 2 ? DIRECTION_UP : DIRECTION_RIGHT))
        return false;
    // The bricks of the start position wait for the first move's step.
    getGoldLogic()->stepCount = 0;
    // Board 0 keeps the text getCenterLabel starts with. The others change it and fit it again,
    // since setUpCommon fitted the old text.
    Label* hint = getCenterLabel();
    if (tutorialNumber == 1) {
        hint->setString("Equal light & dark tiles become gold");
        fitHintLabel(0.8f);
    } else if (tutorialNumber == 2) {
        hint->setString("You cannot pass gold tiles");
        fitHintLabel(1);
    }
    return true;
}

std::string TutorialMode2Page::getTutorialLevelsFileName() { return "tutorials_mode2.json"; }

// The base's gameLogic stays empty, as shared code reaches the rules through this override. The
// first call needs a loaded board, so init makes it after setUpCommon succeeds.
LevelLogic* TutorialMode2Page::getGameLogic() {
    if (!goldLogic)
        goldLogic =
            std::make_unique<LevelMode2Logic>(getGameBoard(), [this](int n, direction d) { didStep(n, d); });
    return goldLogic.get();
}

LevelMode2Logic* TutorialMode2Page::getGoldLogic() { return static_cast<LevelMode2Logic*>(getGameLogic()); }

void TutorialMode2Page::swipe(direction dir) {
    guidedSwipe(getGameLogic(), kGuidedMoves, static_cast<int>(std::size(kGuidedMoves)), dir);
}

void TutorialMode2Page::didStep(int stepCount, direction) {
    for (const ArrowStep& a : kArrowSteps) {
        if (a.number != tutorialNumber || a.stepCount != stepCount) continue;
        hideArrowAt(a.hide);
        TrelvoTile* tile = showArrowAt(a.show, a.pointing);
        if (tile && a.minusOne)
            if (auto* label =
                    dynamic_cast<Label*>(tile->getTutorialArrow()->getChildByTag(TrelvoTile::kHintLabelTag)))
                label->setString("-1");
    }
    LevelMode2Logic* logic = getGoldLogic();
    logic->excludeBrickTiles();
    if (!logic->didwin()) return;
    // Stored at the win, not at the alert's button, so leaving during the delay still counts.
    if (tutorialNumber == 2) {
        Settings::getInstance()->setBoolForKey(SettingsKeys::tutorialMode2, true);
        Settings::getInstance()->setBoolForKey(SettingsKeys::hardModeDidPlayed, true);
    }
    audioManager->playSound(Audio::finalSound);
    logic->doWinActionForAllTiles();
    getCenterLabel()->setVisible(false);
    // {1, 0} needs no entry: board 2 starts its arrow there and step 1 hides it.
    for (tilePosition p : {tilePosition(2, 0), tilePosition(2, 1), tilePosition(2, 2), tilePosition(1, 2)})
        hideArrowAt(p);
    logic->moveBoardUp();
    scheduleAlert(tutorialNumber >= 2);
}

void TutorialMode2Page::nextTutorial() {
    const int next = tutorialNumber + 1;
    replaceWith([next] {
        Scene* scene = createTutorial(next);
        return scene ? scene : Navigation::get().levelsMode2Page();
    });
}

void TutorialMode2Page::finishedTutorial() {
    replaceWith([] { return Navigation::get().levelsMode2Page(); });
}
