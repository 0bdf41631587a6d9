#include "Play/LevelScene.h"

#include <cstdio>

#include "Data/LevelsDataModel.h"
#include "Data/UserScoreModel.h"
#include "Play/LevelMode2Scene.h"
#include "Play/RulesPage.h"
#include "Play/TutorialMode2Page.h"
#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/LevelToRootHelper.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/Navigation.h"
#include "Services/SaveNotice.h"
#include "Services/SharedData.h"
#include "Widgets/AletView.h"
#include "Widgets/LabelFit.h"
#include "Widgets/PlainRect.h"
#include "actions/Action.h"
#include "base/Log.h"
#include "base/Random.h"
#include "code/LevelCode.h"
#include "record/SettingsKeys.h"
#include "scene/Director.h"
#include "services/Platform.h"
#include "services/Settings.h"

using namespace engine;

namespace {

// The counter and the hint line: dark on the strip's and the header's greys
// (6.6:1 and 8.9:1), and as tall as the buttons' words.
constexpr float kInfoFontSize = 30;
constexpr Color3B kInfoInk(58, 54, 50);

std::string withNumber(const char* format, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

direction swipeDirectionForKey(KeyCode key, unsigned modifiers) {
    if (modifiers & (KEYMOD_CTRL | KEYMOD_ALT)) return DIRECTION_NONE;
    switch (key) {
        case KeyCode::LEFT_ARROW:
        case KeyCode::A: return DIRECTION_LEFT;
        case KeyCode::RIGHT_ARROW:
        case KeyCode::D: return DIRECTION_RIGHT;
        case KeyCode::UP_ARROW:
        case KeyCode::W: return DIRECTION_UP;
        case KeyCode::DOWN_ARROW:
        case KeyCode::S: return DIRECTION_DOWN;
        default: return DIRECTION_NONE;
    }
}

bool isUndoKey(KeyCode key, unsigned modifiers) {
    if (modifiers & KEYMOD_ALT) return false;
    return (key == KeyCode::Z && (modifiers & KEYMOD_CTRL)) || (key == KeyCode::U && !(modifiers & KEYMOD_CTRL));
}

bool isRestartKey(KeyCode key, unsigned modifiers) {
    return key == KeyCode::R && !(modifiers & (KEYMOD_CTRL | KEYMOD_ALT));
}

bool isHintKey(KeyCode key, unsigned modifiers) {
    return key == KeyCode::H && !(modifiers & (KEYMOD_CTRL | KEYMOD_ALT));
}

MRButton* stripButtonForKey(LevelCenterViewTop* strip, KeyCode key, unsigned modifiers) {
    if (!strip) return nullptr;
    if (isUndoKey(key, modifiers)) return strip->getUndoButton();
    if (isRestartKey(key, modifiers)) return strip->getRestartButton();
    return nullptr;
}

bool isRepeatWhileMoving(unsigned modifiers, const LevelLogic* logic) {
    return (modifiers & KEYMOD_REPEAT) && logic && logic->isBusy();
}

SettingsKey<int> chapterOpenedKey(GAME_MODE mode) {
    return mode == GAME_MODE_GOLD ? SettingsKeys::chapterOpened_mode2 : SettingsKeys::chapterOpened;
}

std::string levelShareText(const std::string& shareLink, const std::string& code) {
    return "Play this Quenbo level: " + shareLink + "#play=" + code + " (level code " + code + ")";
}

LevelScene::LevelScene() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setSwipeCallBack([this](direction d) { swipe(d); });
}

LevelScene::~LevelScene() = default;

LevelScene* LevelScene::createWithLevelData(std::unique_ptr<LevelDataModel> level) {
    return createScreen<LevelScene>(std::move(level), false);
}

Scene* LevelScene::wrapInScene(LevelScene* screen) {
    Scene* scene = Scene::create();
    if (scene && screen) scene->addChild(screen);
    return scene;
}

Scene* LevelScene::LevelSceneWithData(std::unique_ptr<LevelDataModel> level) {
    return wrapInScene(createWithLevelData(std::move(level)));
}

Scene* LevelScene::LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> level) {
    return wrapInScene(createScreen<LevelScene>(std::move(level), true));
}

Scene* LevelScene::outsideScene(std::unique_ptr<LevelDataModel> level, GAME_MODE mode, OutsideLevel outside,
                                LevelScene** screen) {
    LevelScene* made = mode == GAME_MODE_GOLD
                           ? static_cast<LevelScene*>(createScreen<LevelMode2Scene>(std::move(level), false, std::move(outside)))
                           : createScreen<LevelScene>(std::move(level), false, std::move(outside));
    if (screen) *screen = made;
    return made ? wrapInScene(made) : nullptr;
}

bool LevelScene::init() {
    if (!levelData || !Page::init()) return false;
    if (!getGameBoard()) return false;
    setUpCommon();
    // A level from outside the catalogue has no index of its own to keep under.
    keepsProgress = !isComposePlay && !outside;
    resumeKeptLevel();
    getGameLogic()->excludeHighestTiles(true);
    getHeader()->getSoundsToggle()->setVisible(true);
    if (!isComposePlay && !outside) logAnalytics(withNumber("logChapterEvent_%i", levelData->getChapterNumber()));
    loadIntertitialBanner();
    return true;
}

void LevelScene::setUpCommon() {
    getPageBackButton()->setVisible(true);
    setUndoEnabled(false);
    Label* title = getHeader()->getLeftTitleLabel();
    title->setString(outside ? outside->title
                             : withNumber("Level %i-%i", levelData->getChapterNumber(),
                                          levelData->getLevelNumberInChapter()));
    // An outside level's title runs longer than "Level c-n".
    if (outside) fitLabel(title, title->getScale(), 0.9f * getHeader()->getContentSize().width);
    getCenterView()->addChild(getGameBoard());
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    strip->getRestartButton()->setTouchDownCallback([this](Ref*) { restartAction(); });
    strip->getUndoButton()->setTouchDownCallback([this](Ref*) { doUndo(); });
    setUpScore();
}

void LevelScene::setUpScore() {
    scoreShown = true;
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    strip->addChild(getMovesLabel());
    strip->addChild(getBestLabel());
    // The header's top row, between the back button and the sound switch:
    // the board, the strip and the footer (the banner's) stay as they were.
    addChild(getHintButton());
    addChild(getHintLine());
    MRButton* back = getPageBackButton();
    const Rect backBox = back->getBoundingBox();
    const Vec2 at(getContentSize().width / 2, backBox.getMidY());
    getHintButton()->setPosition(at);
    getHintLine()->setPosition(at);
    // An undo's end frees the button again.
    getGameLogic()->idleCallback = [this] { refreshHintButton(); };
    refreshMoves();
    refreshHintButton();
}

int LevelScene::getMovesMade() { return static_cast<int>(getUndoLogic()->getNumberOfSteps()); }

int LevelScene::getPar() const {
    if (provenPar > 0) return provenPar;
    return levelData && levelData->getPar() && *levelData->getPar() > 0 ? *levelData->getPar() : -1;
}

void LevelScene::setProvenPar(int par) {
    if (par <= 0 || refused) return;
    provenPar = par;
    refreshMoves();
}

void LevelScene::refuseLevel(const std::string& line) {
    refused = true;
    provenPar = -1;
    clearHint();
    if (!scoreShown) return;
    Label* hint = getHintLine();
    hint->setString(line);
    fitLabel(hint, 1, getContentSize().width * 0.62f);
    hint->setVisible(true);
    refreshMoves();
    refreshHintButton();
}

void LevelScene::proveCode(const std::string& code) {
    proofRequester.run<puzzle::code::Proven>([code] { return puzzle::code::prove(code); },
                                             [this](puzzle::code::Proven proven) {
                                                 if (proven.verdict == puzzle::code::Verdict::Ok)
                                                     setProvenPar(proven.result.par);
                                                 else
                                                     refuseLevel(puzzle::code::kNotALevel);
                                             });
}

std::string codeOfLevel(LevelDataModel* level, bool gold) {
    BoardData* data = level ? level->getBoardData() : nullptr;
    if (!data) return "";
    const puzzle::Layout<int> start = data->getStartLayout();
    if (start.side < 1) return "";
    puzzle::LevelLayout layout;
    layout.side = start.side;
    layout.start = start.start;
    for (int i = 0; i < start.cells(); ++i) {
        const int v = start.value[static_cast<size_t>(i)];
        if (v < puzzle::code::kMinValue || v > puzzle::code::kMaxValue) return "";
        layout.value[static_cast<size_t>(i)] = static_cast<int16_t>(v);
        layout.kind[static_cast<size_t>(i)] = start.kind[static_cast<size_t>(i)];
    }
    return puzzle::code::encode(layout, gold);
}

std::string LevelScene::levelCode() { return codeOfLevel(levelData.get(), gameMode == GAME_MODE_GOLD); }

void LevelScene::shareLevelAction() {
    const std::string code = levelCode();
    if (code.empty()) return;
    NativeHelper::shareUniversal(levelShareText(GameConfig::get().shareLink, code));
}

bool LevelScene::keepLevelAction() {
    if (!outside || !outside->keep || kept || refused || provenPar <= 0) return false;
    kept = outside->keep();
    return kept;
}

void LevelScene::addLevelButtons(AletView* alert, float top) {
    // A level that turned out to be none is not handed on.
    if (isComposePlay || refused || levelCode().empty()) return;
    std::vector<std::pair<const char*, MRButton::Callback>> buttons;
    buttons.emplace_back(kShareLevelText, [this](Ref*) { shareLevelAction(); });
    if (outside && outside->keep && !kept && !refused && provenPar > 0)
        buttons.emplace_back(kKeepLevelText, [this](Ref* sender) {
            // The button says what the keep did; a refused write may be tried again.
            auto* button = dynamic_cast<MRButton*>(sender);
            const bool saved = keepLevelAction();
            if (!button) return;
            button->setLabelString(saved ? kKeptText : "Not saved");
            if (saved) button->setActive(false);
        });
    // Side by side on a band of their own under `top` (the panel's foot, or
    // the band under it), in the colour of the panel's row of Menu and
    // Continue, so they sit on the alert and not over the board.
    Sprite* panel = alert->getCenterView();
    const Size p = panel->getContentSize();
    Sprite* row = alert->getCenterBottomView();
    const float rowHeight = row->getContentSize().height;
    // One unit over the band above, so no seam shows on a scaled frame.
    Sprite* band = createPlainRect(Size(p.width, rowHeight + 1), row->getColor());
    band->setAnchorPoint(Vec2(0, 1));
    band->setPosition(0, top + 1);
    panel->addChild(band);
    const float slot = p.width / static_cast<float>(buttons.size() + 1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        MRButton* b = MRButton::createWithImage("MainMenuButton.png");
        if (!b) return;
        b->setLabelSize(25);
        b->setLabelString(buttons[i].first);
        b->setTTFFont("fonts/hamburg-demibold.ttf", 35);
        // A lone button may take more than its slot; two share the width.
        const float room = 0.9f * slot * (buttons.size() == 1 ? 1.6f : 1.0f);
        const Size own = b->getContentSize();
        if (own.width > room) b->setScale(room / own.width);
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setPosition(slot * static_cast<float>(i + 1), top - 0.5f * rowHeight);
        b->setTouchDownCallback(std::move(buttons[i].second));
        panel->addChild(b);
    }
}

Label* LevelScene::getMovesLabel() {
    if (!movesLabel) {
        movesLabel = Label::createWithTTF("Moves 0", "fonts/hamburg-demibold.ttf",
                                          MRSpaceDirector::getInstance()->getScaledFontSize(kInfoFontSize));
        movesLabel->setColor(kInfoInk);
        movesLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    return movesLabel;
}

Label* LevelScene::getBestLabel() {
    if (!bestLabel) {
        bestLabel = Label::createWithTTF("", "fonts/hamburg-demibold.ttf",
                                         MRSpaceDirector::getInstance()->getScaledFontSize(kInfoFontSize));
        bestLabel->setColor(kInfoInk);
        bestLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    return bestLabel;
}

std::string LevelScene::getCounterText() {
    const std::string best = getBestLabel()->getString();
    return getMovesLabel()->getString() + (best.empty() ? "" : " / " + best);
}

MRButton* LevelScene::getHintButton() {
    if (!hintButton) {
        hintButton = MRButton::createWithImage("MainMenuButton.png");
        hintButton->setLabelSize(25);
        hintButton->setLabelString("Hint");
        hintButton->setTTFFont("fonts/hamburg-demibold.ttf", 35);
        hintButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        hintButton->setTouchDownCallback([this](Ref*) { hintAction(); });
    }
    return hintButton;
}

Label* LevelScene::getHintLine() {
    if (!hintLine) {
        hintLine = Label::createWithTTF("No way to win from here: Undo", "fonts/hamburg-demibold.ttf",
                                        MRSpaceDirector::getInstance()->getScaledFontSize(kInfoFontSize));
        hintLine->setColor(kInfoInk);
        hintLine->setAnchorPoint(Vec2(0.5f, 0.5f));
        hintLine->setVisible(false);
    }
    return hintLine;
}

void LevelScene::refreshMoves() {
    if (!scoreShown) return;
    Label* moves = getMovesLabel();
    Label* best = getBestLabel();
    const int par = getPar();
    moves->setString(withNumber("Moves %i", levelWon ? winMoves : getMovesMade()));
    best->setString(par > 0 ? withNumber("Best %i", par) : "");
    // Between Restart and Undo, whatever their pictures' width: the moves
    // over the par, two short lines that stay large where one long line
    // would have to shrink.
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    const Rect restart = strip->getRestartButton()->getBoundingBox();
    const float undoLeft = strip->getUndoButton()->getBoundingBox().getMinX();
    const float width = std::max(0.0f, (undoLeft - restart.getMaxX()) * 0.9f);
    const float lineHeight = strip->getContentSize().height * 0.4f;
    fitLabel(moves, 1, width, lineHeight);
    fitLabel(best, 1, width, lineHeight);
    const float x = (restart.getMaxX() + undoLeft) / 2;
    const float mid = restart.getMidY();
    if (par > 0) {
        moves->setPosition(x, mid + moves->getBoundingBox().size.height * 0.52f);
        best->setPosition(x, mid - best->getBoundingBox().size.height * 0.52f);
    } else {
        moves->setPosition(x, mid);
    }
}

void LevelScene::refreshHintButton() {
    if (!scoreShown) return;
    MRButton* button = getHintButton();
    const bool usable = canAskForHint();
    button->setVisible(!levelWon && !getHintLine()->isVisible());
    button->setActive(usable);
    button->getContentSprite()->setOpacity(usable ? kUndoFullOpacity : kHintDimmedOpacity);
}

void LevelScene::clearHint() {
    hintRequester.cancel();
    if (hintArrow) {
        hintArrow->stopAllActions();
        hintArrow->setVisible(false);
        hintArrow.reset();
    }
    // A refused level keeps its line: nothing on the board changes what it is.
    if (scoreShown && hintLine && hintLine->isVisible() && !refused) {
        hintLine->setVisible(false);
        stopUndoNod();
    }
}

MRButton* LevelScene::stopUndoNod() {
    MRButton* undo = getCenterView()->getTopView()->getUndoButton();
    undo->stopActionByTag(kUndoPointTag);
    undo->setScale(1);
    return undo;
}

std::string LevelScene::hintRequest() {
    return puzzle::hintRequest(puzzle::toClassicState(getGameLogic()->getPosition()));
}

puzzle::Hint LevelScene::readHintReply(const std::string& reply) { return puzzle::hintFromReply(reply); }

bool LevelScene::canAskForHint() {
    // A move in flight is finished first (hintAction), so it does not dim the button.
    return scoreShown && !levelWon && !refused && !hintRequester.waiting();
}

void LevelScene::hintAction() {
    if (!canAskForHint()) return;
    // The hint is for the board after the moves typed before it.
    if (!getGameLogic()->finishMove() || levelWon) return;
    clearHint();
    // As text, so the page can hand it to its worker.
    hintRequester.runNamed(puzzle::kHintJob, hintRequest(), puzzle::answerHintRequest,
                           [this](std::string reply) { showHint(readHintReply(reply)); });
    refreshHintButton();
}

void LevelScene::showHint(const puzzle::Hint& hint) {
    refreshHintButton();
    LevelLogic* logic = getGameLogic();
    if (levelWon || logic->isBusy()) return;
    switch (hint.kind) {
        case puzzle::Hint::Kind::Move: {
            const int cell = logic->getPosition().pos;
            std::vector<TrelvoTile*> tiles = getGameBoard()->getTilesInCellOrder();
            if (cell < 0 || cell >= static_cast<int>(tiles.size())) return;
            TrelvoTile* tile = tiles[static_cast<size_t>(cell)];
            tile->showTutorialArrow(static_cast<direction>(hint.dir));
            hintArrow = tile->getTutorialArrow();
            // Only a shown move costs the perfect; an answer that found none
            // told the player nothing about the way.
            hintUsed = true;
            keepLevel();
            if (auto* label = dynamic_cast<Label*>(hintArrow->getChildByTag(TrelvoTile::kHintLabelTag)))
                label->setString(hintStepText(hint.dir));
            break;
        }
        case puzzle::Hint::Kind::NoWay:
        case puzzle::Hint::Kind::NotFound: {
            Label* line = getHintLine();
            line->setString(hint.kind == puzzle::Hint::Kind::NoWay ? "No way to win from here: Undo"
                                                                   : "No hint found from here: Undo");
            fitLabel(line, 1, getContentSize().width * 0.62f);
            line->setVisible(true);
            refreshHintButton();
            // Undo nods, so the eye finds it.
            MRButton* undo = stopUndoNod();
            Action* nod = Repeat::create(
                Sequence::create(ScaleTo::create(0.2f, 1.12f), ScaleTo::create(0.2f, 1.0f)), 3);
            nod->setTag(kUndoPointTag);
            undo->runAction(nod);
            break;
        }
        case puzzle::Hint::Kind::Won: break;
    }
}

std::string LevelScene::hintStepText(int) { return "+1"; }

std::string LevelScene::movesText(int moves) const {
    const int par = getPar();
    return par > 0 ? withNumber("Moves %i / Best %i", moves, par) : withNumber("Moves %i", moves);
}

std::string LevelScene::winLine() const {
    if (wonPerfectly) return withNumber("Perfect! %i moves", winMoves);
    // In par, and only the hint kept it from perfect: say so.
    const int par = getPar();
    if (hintUsed && par > 0 && winMoves == par) return movesText(winMoves) + kHintUsedSuffix;
    return movesText(winMoves);
}

void LevelScene::noteWin() {
    winMoves = getMovesMade() + 1;  // the winning move is recorded after this
    levelWon = true;
    clearHint();
    const int par = getPar();
    wonPerfectly = par > 0 && winMoves == par && !hintUsed;
    notSavedLine.clear();
    refreshMoves();
    refreshHintButton();
}

LevelHeader* LevelScene::getHeader() {
    if (!header) Page::header = header = LevelHeader::createAt(getHeaderPoint());
    return header;
}

LevelCenterView* LevelScene::getCenterView() {
    if (!centerView)
        Page::centerView = centerView =
            LevelCenterView::createForPage(getCenterViewRect(), getCenterViewPoint());
    return centerView;
}

Board* LevelScene::getGameBoard() {
    if (!gameBoard && levelData) {
        BoardData* data = levelData->getBoardData();
        if (!data) return nullptr;
        gameBoard = getCenterView()->createPlayBoard(data);
    }
    return gameBoard;
}

LevelLogic* LevelScene::getGameLogic() {
    if (!gameLogic)
        gameLogic =
            std::make_unique<LevelLogic>(getGameBoard(), [this](int n, direction d) { didStep(n, d); });
    return gameLogic.get();
}

UndoLogic* LevelScene::getUndoLogic() {
    if (!undoLogic) undoLogic = std::make_unique<UndoLogic>();
    return undoLogic.get();
}

void LevelScene::swipe(direction dir) {
    LevelLogic* logic = getGameLogic();
    const int before = logic->stepCount;
    const bool wasMoving = logic->hasMoveInProgress();
    logic->swipe(dir);
    // A new move started when one is in flight that was not, or the one in
    // flight was finished to make room for it.
    const bool started = logic->hasMoveInProgress() && (!wasMoving || logic->stepCount != before);
    if (!started || levelWon) return;
    clearHint();
    // The step goes into the history when it lands: an Undo typed before
    // then takes it back.
    setUndoEnabled(true);
    refreshHintButton();
    // Kept as it starts, so a game closed mid-move goes on after it; the
    // winning move keeps nothing (the win is saved as it lands).
    if (logic->didwin())
        dropKeptLevel();
    else
        keepLevel();
}

KeptLevel LevelScene::keptState() {
    LevelLogic* logic = getGameLogic();
    KeptLevel k;
    k.position = logic->getLayout();
    k.gold = logic->getGoldCells();
    k.steps = getUndoLogic()->getSteps();
    if (direction d = logic->getMoveInProgressDirection(); d != DIRECTION_NONE) k.steps.push_back(d);
    k.moves = static_cast<int>(k.steps.size());
    k.hintUsed = hintUsed;
    return k;
}

void LevelScene::keepLevel() {
    if (!keepsProgress || levelWon) return;
    const KeptLevel k = keptState();
    if (k.steps.empty() && !k.hintUsed) {
        dropKeptLevel();
        return;
    }
    KeptLevels(gameMode).keep(levelData->getLevelIndex(), k);
}

void LevelScene::dropKeptLevel() {
    if (keepsProgress) KeptLevels(gameMode).drop(levelData->getLevelIndex());
}

void LevelScene::resumeKeptLevel() {
    if (!keepsProgress) return;
    BoardData* data = levelData->getBoardData();
    if (!data) return;
    const std::string name =
        withNumber("Level %i-%i", levelData->getChapterNumber(), levelData->getLevelNumberInChapter());
    std::optional<KeptLevel> k =
        KeptLevels(gameMode).take(levelData->getLevelIndex(), data->getStartLayout(), name);
    if (!k) return;
    LevelLogic* logic = getGameLogic();
    logic->resume(k->position, k->gold);
    logic->stepCount = k->moves;
    getUndoLogic()->setSteps(k->steps);
    hintUsed = k->hintUsed;
    setUndoEnabled(getUndoLogic()->canDoUndo());
    refreshMoves();
    refreshHintButton();
}

void LevelScene::didStep(int, direction dir) {
    LevelLogic* logic = getGameLogic();
    if (logic->didwin()) {
        audioManager->playSound(Audio::finalSound);
        noteWin();
        dropKeptLevel();
        if (!isComposePlay)
            recordWin(SettingsKeys::lpass.name, SettingsKeys::lpar.name,
                    levelData->getLevelIndex() <= kInterstitialExemptLastIndex);
        LevelCenterViewTop* strip = getCenterView()->getTopView();
        strip->getRestartButton()->setVisible(false);
        strip->getUndoButton()->setVisible(false);
        logic->doWinActionForAllTiles();
        showDidWihAlert();
    }
    logic->excludeHighestTiles(true);
    recordStep(dir);
    refreshMoves();
    refreshHintButton();
}

void LevelScene::recordWin(const std::string& progressKey, const std::string& perfectKey, bool exemptFromInterstitial) {
    if (!outside) {
        saveWin(progressKey, perfectKey, exemptFromInterstitial);
        return;
    }
    engine::Log::writef("Won %s in %i moves%s", outside->title.c_str(), winMoves, wonPerfectly ? ", perfect" : "");
    if (outside->won && !refused && !outside->won(winMoves, wonPerfectly)) notSavedLine = SaveNotice::notSavedLine();
}

void LevelScene::saveWin(const std::string& progressKey, const std::string& perfectKey, bool exemptFromInterstitial) {
    // The pass first, the perfect mark only beside a saved pass. A save the
    // store refused stays unsaved (rolled back there); the alert says so.
    const int index = levelData->getLevelIndex();
    const int openBefore = UserScoreModel(DATA_SOURCE_SETTINGS, progressKey).getLastPageIndexToUnlock();
    if (!UserScoreModel(DATA_SOURCE_SETTINGS, progressKey).saveLevelWithId(index) ||
        (wonPerfectly && !UserScoreModel(DATA_SOURCE_SETTINGS, perfectKey).saveLevelWithId(index)))
        notSavedLine = SaveNotice::notSavedLine();
    noteChapterOpened(openBefore,
                      UserScoreModel(DATA_SOURCE_SETTINGS, progressKey).getLastPageIndexToUnlock());
    loadBanner();
    if (!exemptFromInterstitial && Random::intInRange(0, kInterstitialDrawMax) <= kInterstitialShownAtMost)
        showIntertitialBanner();
}

void LevelScene::noteChapterOpened(int openBefore, int openNow) {
    // Only a chapter the catalogue holds; the level select tells of it once.
    if (openNow <= openBefore || openNow * kLevelsPerChapter >= levelData->getLevelsCount()) return;
    if (Settings* s = Settings::getInstance()) s->setIntegerForKey(chapterOpenedKey(gameMode), openNow + 1);
}

void LevelScene::recordStep(direction dir) {
    if (dir == DIRECTION_NONE) return;
    getUndoLogic()->didStepWithDirection(dir);
    setUndoEnabled(true);
}

void LevelScene::setUndoEnabled(bool enabled) {
    MRButton* undo = getCenterView()->getTopView()->getUndoButton();
    undo->getContentSprite()->setOpacity(enabled ? kUndoFullOpacity : kUndoDimmedOpacity);
    // The label does not inherit the picture's opacity: dimmed alone, the
    // picture left the word as dark as ever, and the two states looked alike.
    undo->getLabel()->setOpacity(enabled ? kUndoFullOpacity : kUndoDimmedLabelOpacity);
    undo->setActive(enabled);
}

void LevelScene::restartAction() {
    LevelLogic* logic = getGameLogic();
    // A move still animating lands first, so the restart comes after it, as
    // typed (and the border does not run after the old tile).
    if (!logic->finishMove()) return;
    restartBoard(logic);
    logic->excludeHighestTiles(true);
}

void LevelScene::restartBoard(LevelLogic* logic) {
    clearHint();
    logic->reloadBoard(levelData->getBoardData());
    logic->stepCount = 0;
    // The history goes first, so the step handling shows Moves 0.
    getUndoLogic()->eraseAllSteps();
    setUndoEnabled(false);
    didStep(0, DIRECTION_NONE);
    // Restart starts over: the game kept goes (a hint used on this visit
    // still counts).
    dropKeptLevel();
}

void LevelScene::doUndo() { undoWith(getGameLogic()); }

void LevelScene::undoWith(LevelLogic* logic) {
    // A move still animating lands (and enters the history) first, so the
    // undo takes back the move typed before it.
    if (!logic->finishMove()) return;
    if (getUndoLogic()->canDoUndo()) clearHint();
    const bool hadSteps = getUndoLogic()->canDoUndo();
    logic->undoSwipe(getUndoLogic()->getPresentUndoDirection());
    if (!getUndoLogic()->canDoUndo()) setUndoEnabled(false);
    refreshMoves();
    refreshHintButton();
    if (hadSteps) keepLevel();
}

void LevelScene::showDidWihAlert() {
    auto show = [this] {
        bool gold = false, rate = false;
        // A win the store refused counts toward no offer, so the stored
        // counters keep matching the stored passes.
        if (notSavedLine.empty() && !outside) offerBookkeeping(gold, rate);
        int type = ALERT_LEVEL_COMPLETED;
        if (gold && gameMode == GAME_MODE_CLASSIC)
            type = ALERT_GOLD_MODE_OFFER;
        else if (rate && (gameMode == GAME_MODE_CLASSIC || gameMode == GAME_MODE_GOLD))
            type = ALERT_RATE_OFFER;
        AletView* alert = addAlert(type, kWinAlertTag, false);
        if (!alert) return;
        alert->setScoreLine(winLine());
        if (!notSavedLine.empty()) alert->setNoticeLine(notSavedLine);
        alert->getLefButton()->setTouchDownCallback([this](Ref*) { goMainMenuAction(); });
        MRButton* next = alert->getRightButton();
        next->setTouchDownCallback([this](Ref*) { nextLevelAction(); });
        if (type == ALERT_GOLD_MODE_OFFER)
            alert->getPlayHardModeButton()->setTouchDownCallback([this](Ref*) { playHardModeAction(); });
        else if (type == ALERT_RATE_OFFER)
            alert->getPlayHardModeButton()->setTouchDownCallback([this](Ref*) { rateGameAction(); });
        else if (isComposePlay || outside) {
            next->setVisible(false);
            next->setOpacity(0);
        }
        // A level from outside can be shared (and kept) from its win too.
        if (outside) addLevelButtons(alert, 0);
    };
    runAction(Sequence::create(DelayTime::create(kWinAlertDelay), CallFunc::create(show)));
}

void LevelScene::offerBookkeeping(bool& goldOfferDue, bool& rateOfferDue) {
    Settings* s = Settings::getInstance();
    goldOfferDue = rateOfferDue = false;
    if (!s) return;
    if (!s->getBoolForKey(SettingsKeys::hardModeDidPlayed)) {
        int n = s->getIntegerForKey(SettingsKeys::numOfPassedLevelsKey) + 1;
        if (!s->getBoolForKey(SettingsKeys::firstHardModeOffer)) {
            if (n == kFirstGoldOffer) {
                n = 0;
                goldOfferDue = true;
                s->setBoolForKey(SettingsKeys::firstHardModeOffer, true);
            }
        } else if (n == kLaterGoldOffers) {
            n = 0;
            goldOfferDue = true;
        }
        s->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, n);
    }
    if (!s->getBoolForKey(SettingsKeys::offerRateGame)) {
        int m = s->getIntegerForKey(SettingsKeys::offerGameCounter) + 1;
        if (m == kRateOffers) {
            m = 0;
            rateOfferDue = true;
        }
        s->setIntegerForKey(SettingsKeys::offerGameCounter, m);
    }
}

AletView* LevelScene::addAlert(int type, int tag, bool dismissOnTap) {
    Size size = getBoundingBox().size;
    AletView* alert = AletView::createWitRectAndType(Rect(0, 0, size.width, size.height), type);
    if (!alert) return nullptr;
    alert->dismissOnTap = dismissOnTap;
    addChild(alert, 0, tag);
    alert->setPosition(size.width / 2, size.height / 2);
    return alert;
}

AletView* LevelScene::getWinAlert() const { return dynamic_cast<AletView*>(getChildByTag(kWinAlertTag)); }

AletView* LevelScene::getPauseAlert() const { return dynamic_cast<AletView*>(getChildByTag(kPauseAlertTag)); }

void LevelScene::nextLevelAction() { goToNextLevel("levels.json", GAME_MODE_CLASSIC); }

Scene* LevelScene::sceneForNextLevel(std::unique_ptr<LevelDataModel> level) {
    return LevelSceneWithData(std::move(level));
}

void LevelScene::goToNextLevel(const std::string& file, GAME_MODE mode) {
    // A second tap before the new screen entered must not replace it again.
    if (!isTopScreen()) return;
    // Only needed to find the record, which holds its own values.
    LevelsDataModel catalogue(DATA_SOURCE_FILE, file);
    catalogue.loadData();
    if (catalogue.getNumberOfLevels() == 0) {
        // It counts as all passed and would hand out an empty board: back to
        // the list instead.
        engine::Log::writef("Next Level: %s holds no levels", file.c_str());
        goBackButtonAction();
        return;
    }
    const int index = levelData->getLevelIndex();
    std::unique_ptr<LevelDataModel> next;
    if (catalogue.allLevelsPassed(mode)) {
        next = catalogue.getPlayableLevelAtIndex(0);
    } else if (catalogue.isLastLevelInAllChapters(index)) {
        sharedData->showNewLevelsComing = true;
        goBackButtonAction();
        return;
    } else {
        next = catalogue.getNextLevelDataAfter(index, mode);
    }
    Director::getInstance()->replaceScene(sceneForNextLevel(std::move(next)));
}

void LevelScene::goMainMenuAction() {
    // An outside level sits right above what opened it (the daily screen or
    // the main menu), not at the catalogue's depth.
    if (outside) {
        if (isTopScreen()) Director::getInstance()->popScene();
        return;
    }
    Director::getInstance()->popToSceneStackLevel(kMenuStackLevel);
}

void LevelScene::playHardModeAction() {
    if (!isTopScreen()) return;
    Director* director = Director::getInstance();
    director->popToRootScene();
    director->pushScene(Navigation::get().levelsMode2Page());
    if (!Settings::getInstance()->getBoolForKey(SettingsKeys::tutorialMode2)) {
        // A broken tutorial file makes no tutorial: the gold list is where the player stays.
        if (Scene* tutorial = TutorialMode2Page::createTutorial(0)) director->pushScene(tutorial);
        return;
    }
    LevelsDataModel catalogue(DATA_SOURCE_FILE, "levels_mode2.json");
    catalogue.loadData();
    // Without levels the gold list, already pushed, is where the player stays.
    if (catalogue.getNumberOfLevels() == 0) return;
    director->pushScene(LevelMode2Scene::LevelSceneWithData(catalogue.getPlayableLevelAtIndex(0)));
}

void LevelScene::rateGameAction() {
    Settings::getInstance()->setBoolForKey(SettingsKeys::offerRateGame, true);
    Platform::openURL(GameConfig::get().storeLink());
}

void LevelScene::topLeftButtonAction(Ref*) { Director::getInstance()->popScene(); }

void LevelScene::onExit() {
    Page::onExit();
    hideBanner();
}

void LevelScene::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::BACK) return;
    if (getChildByTag(kWinAlertTag)) {
        if (isTopScreen()) Director::getInstance()->popScene();
        return;
    }
    if (AletView* pause = getPauseAlert()) {
        pause->selfDestruct();
        return;
    }
    showPauseAlert();
}

void LevelScene::showPauseAlert() {
    AletView* alert = addAlert(ALERT_GAME_PAUSED, kPauseAlertTag, true);
    if (!alert) return;
    alert->getLefButton()->setTouchDownCallback([this](Ref*) { goMainMenuAction(); });
    // The button keeps itself alive through its own tap.
    alert->getRightButton()->setTouchDownCallback([alert](Ref*) { alert->selfDestruct(); });
    // The rules, under the band so Menu and Continue keep their places;
    // back from them is the level, no longer paused.
    // Its own band, in the buttons' band's colour, as an offer's band sits.
    MRButton* rules = MRButton::createWithImage("MainMenuButton.png");
    if (!rules) return;
    rules->setLabelSize(25);
    rules->setLabelString(kRulesButtonText);
    rules->setTTFFont("fonts/hamburg-demibold.ttf", 35);
    fitLabel(rules->getLabel(), rules->getLabel()->getScaleX(), rules->getContentSize().width * 0.88f);
    Sprite* panel = alert->getCenterView();
    Sprite* buttons = alert->getCenterBottomView();
    // One unit over the row above, so no seam shows on a scaled frame.
    const float rowHeight = buttons->getContentSize().height;
    Sprite* band = createPlainRect(Size(panel->getContentSize().width, rowHeight + 1), buttons->getColor());
    band->setAnchorPoint(Vec2(0, 1));
    band->setPosition(0, 1);
    panel->addChild(band);
    rules->setAnchorPoint(Vec2(0.5f, 0.5f));
    rules->setPosition(band->getContentSize().width / 2, rowHeight / 2);
    band->addChild(rules, 1, kPauseRulesTag);
    addLevelButtons(alert, -rowHeight);
    rules->setTouchDownCallback([this, alert](Ref*) {
        if (!isTopScreen()) return;
        if (Scene* scene = RulesPage::createScene(gameMode)) {
            alert->selfDestruct();
            Director::getInstance()->pushScene(scene);
        }
    });
}

// The player comes back to a held game, not one that goes on under their
// thumb. An alert already up holds it as well.
void LevelScene::pauseForBackground() {
    if (getShownAlert()) return;
    showPauseAlert();
}

void LevelScene::onKeyPressed(KeyCode key, Event* event) {
    // A shown alert takes the keys, as it takes every touch.
    if (alertKey(key)) return;
    const unsigned modifiers = event ? event->getKeyModifiers() : 0;
    if (isRepeatWhileMoving(modifiers, getGameLogic())) return;
    if (direction d = swipeDirectionForKey(key, modifiers); d != DIRECTION_NONE) {
        swipe(d);
        return;
    }
    if (MRButton* button = stripButtonForKey(getCenterView()->getTopView(), key, modifiers)) {
        pressButton(button);
        return;
    }
    // The button keeps its own rules: hidden in a test play, off while a hint is worked out.
    if (isHintKey(key, modifiers) && scoreShown) pressButton(getHintButton());
}

void LevelScene::loadIntertitialBanner() { LevelToRootHelper::loadIntertitialBanner(); }
void LevelScene::showIntertitialBanner() { LevelToRootHelper::showIntertitial(); }
void LevelScene::loadBanner() { LevelToRootHelper::showMopub(); }
void LevelScene::hideBanner() { LevelToRootHelper::hideMopub(); }
void LevelScene::logAnalytics(const std::string& name) { LevelToRootHelper::logScreen(name); }
