#pragma once
// The classic play screen: one level from its first move to the win, then
// the win alert with its offers. The gold screen derives from it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Data/KeptLevel.h"
#include "Data/LevelDataModel.h"
#include "Data/PuzzleTypes.h"
#include "Play/Board.h"
#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "Play/LevelLogic.h"
#include "Play/UndoLogic.h"
#include "Services/AudioManager.h"
#include "Services/SharedData.h"
#include "Widgets/MRGesture.h"
#include "Widgets/Page.h"
#include "record/SettingsKeys.h"
#include "scene/Label.h"
#include "services/Background.h"
#include "solver/Hint.h"
#include "solver/HintRequest.h"

class AletView;

// Where a win leaves the number of a chapter it opened, for the mode's level select.
SettingsKey<int> chapterOpenedKey(GAME_MODE mode);

// The swipe a desktop key stands for: the arrows and W A S D (Shift allowed,
// never with Control or Alt); DIRECTION_NONE for any other key.
direction swipeDirectionForKey(engine::KeyCode key, unsigned modifiers);
// Undo on the desktop: Ctrl+Z, or U alone.
bool isUndoKey(engine::KeyCode key, unsigned modifiers);
// Restart: R alone.
bool isRestartKey(engine::KeyCode key, unsigned modifiers);
// Hint: H alone.
bool isHintKey(engine::KeyCode key, unsigned modifiers);
// The strip's button an Undo or Restart key presses, so the key does exactly
// what a tap there would; null for any other key.
MRButton* stripButtonForKey(LevelCenterViewTop* strip, engine::KeyCode key, unsigned modifiers);
// A held key waits for the move it started: its repeats are dropped while a
// move or undo animates, so holding a key goes at the board's pace and stops
// when it is let go. Presses are never dropped.
bool isRepeatWhileMoving(unsigned modifiers, const LevelLogic* logic);

// What "Share level" hands the host's share: the level's link (the game's
// share link with #play=<code>) and its code.
std::string levelShareText(const std::string& shareLink, const std::string& code);
// The code of a level record's board ("" when no code holds it).
std::string codeOfLevel(LevelDataModel* level, bool gold);

// A level from outside the catalogues: the day's puzzle, or one received
// as a code. It saves no catalogue progress and offers no next level.
struct OutsideLevel {
    std::string title;  // the header's, in place of "Level c-n"
    // A win: its moves and whether it was perfect; false when it could not
    // be saved. May be empty.
    std::function<bool(int moves, bool perfect)> won;
    // Puts the level in the composed list once its par is proven; answers
    // whether it was saved. Empty: not offered.
    std::function<bool()> keep;
};

class LevelScene : public Page {
public:
    // The screen takes the record over and deletes it with itself (also when
    // the set-up fails).
    static LevelScene* createWithLevelData(std::unique_ptr<LevelDataModel> levelData);
    static engine::Scene* LevelSceneWithData(std::unique_ptr<LevelDataModel> levelData);
    static engine::Scene* LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> levelData);
    // The play screen of the mode for a level from outside the catalogues;
    // screen (when given) is told the screen made, null when it failed.
    static engine::Scene* outsideScene(std::unique_ptr<LevelDataModel> levelData, GAME_MODE mode, OutsideLevel outside,
                                       LevelScene** screen = nullptr);

    LevelScene();
    ~LevelScene() override;
    bool init() override;
    void onExit() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    // Keys act as the touches they stand for: a swipe, a tap on Undo or
    // Restart, a tap on a shown alert's default button.
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    // Sent to the background (a hidden tab, the phone's home key): the pause
    // alert is up on return, unless an alert is up already.
    void pauseForBackground();
    void topLeftButtonAction(engine::Ref* sender) override;
    LevelHeader* getHeader() override;
    LevelCenterView* getCenterView() override;

    virtual void restartAction();
    virtual LevelLogic* getGameLogic();
    virtual void didStep(int stepCount, direction dir);
    virtual void doUndo();
    virtual void nextLevelAction();
    virtual void loadIntertitialBanner();
    virtual void showIntertitialBanner();
    virtual void loadBanner();
    virtual void hideBanner();
    virtual void logAnalytics(const std::string& name);

    void swipe(direction dir);
    // Asks the solver for the first move of an optimal solution from the
    // position in play; the answer shows when it arrives.
    virtual void hintAction();
    void showDidWihAlert();
    void goMainMenuAction();
    void playHardModeAction();
    void rateGameAction();

    UndoLogic* getUndoLogic();
    Board* getGameBoard();
    LevelDataModel* getLevelData() const { return levelData.get(); }
    GAME_MODE getGameMode() const { return gameMode; }
    bool getIsComposePlay() const { return isComposePlay; }
    // Moves since the start or the last restart; an undo takes one back.
    int getMovesMade();
    // The record's fewest moves (or the one proven since), -1 when none is known.
    int getPar() const;
    // The solver proved the fewest moves of a level that came without them.
    void setProvenPar(int par);
    // The level turned out to be none the game can win: the one line, no
    // hint, nothing to keep.
    void refuseLevel(const std::string& line);
    // A received level's par, proven by the solver off the main thread:
    // "Best P" once it arrives, or the code's one line when the level
    // cannot be won.
    void proveCode(const std::string& code);
    bool isProving() const { return proofRequester.waiting(); }
    bool isRefused() const { return refused; }
    const OutsideLevel* getOutside() const { return outside ? &*outside : nullptr; }
    // The level's code ("" when it has none), and handing it with its link
    // to the host's share.
    std::string levelCode();
    void shareLevelAction();
    // Keeps an outside level in the composed list (when offered and proven).
    bool keepLevelAction();
    bool isKept() const { return kept; }
    // "Share level", and "Keep level" while it can be kept: the pause alert's.
    static constexpr const char* kShareLevelText = "Share level";
    static constexpr const char* kKeepLevelText = "Keep level";
    static constexpr const char* kKeptText = "Kept";
    // The counter: "Moves N" over "Best P" (no second line without a par).
    engine::Label* getMovesLabel();
    engine::Label* getBestLabel();
    // The counter as read: "Moves N / Best P", or "Moves N".
    std::string getCounterText();
    MRButton* getHintButton();
    // The line that says there is no way on.
    engine::Label* getHintLine();
    // The arrow the last hint showed, null before the first.
    engine::Sprite* getHintArrow() const { return hintArrow.get(); }
    // A hint showed a move on this visit (an answer without one does not count).
    bool getHintUsed() const { return hintUsed; }
    bool isHintWaiting() const { return hintRequester.waiting(); }
    // The last win was in par moves with no hint.
    bool getWonPerfectly() const { return wonPerfectly; }
    // The level's game is kept in the store with each move, so leaving it
    // (or the game) and coming back goes on from there; a test play keeps nothing.
    bool getKeepsProgress() const { return keepsProgress; }
    // The game in play as it is kept: a move still animating counts as made.
    KeptLevel keptState();
    // The alerts on screen, null when none.
    AletView* getWinAlert() const;
    AletView* getPauseAlert() const;
    void showPauseAlert();

    static constexpr float kWinAlertDelay = 0.65f;
    static constexpr int kWinAlertTag = 4;
    static constexpr int kPauseAlertTag = 3;
    static constexpr uint8_t kUndoDimmedOpacity = 125;
    static constexpr uint8_t kUndoFullOpacity = 255;
    static constexpr uint8_t kUndoDimmedLabelOpacity = 90;
    static constexpr int kMenuStackLevel = 2;
    static constexpr int kInterstitialDrawMax = 100;
    static constexpr int kInterstitialShownAtMost = 50;
    static constexpr int kInterstitialExemptLastIndex = 3;
    static constexpr int kFirstGoldOffer = 10;
    static constexpr int kLaterGoldOffers = 20;
    static constexpr int kRateOffers = 20;
    static constexpr uint8_t kHintDimmedOpacity = 125;
    static constexpr int kUndoPointTag = 0x554e;
    static constexpr int kLevelsPerChapter = 16;
    static constexpr const char* kRulesButtonText = "How to Play";
    static constexpr int kPauseRulesTag = 0x5255;  // on the pause alert
    // Ends the win line of a win in par that a hint helped.
    static constexpr const char* kHintUsedSuffix = " \u00b7 hint used";

protected:
    // Constructs a screen of type T for the record, sets the test-play flag,
    // then runs its set-up; null (and the record gone) when it fails.
    template <class T>
    static T* createScreen(std::unique_ptr<LevelDataModel> level, bool composePlay,
                           std::optional<OutsideLevel> outside = std::nullopt) {
        std::unique_ptr<T> screen(new T());
        screen->levelData = std::move(level);
        screen->isComposePlay = composePlay;
        screen->outside = std::move(outside);
        if (!screen->init()) return nullptr;
        screen->autorelease();
        return screen.release();
    }
    static engine::Scene* wrapInScene(LevelScene* screen);

    // Steps of the set-up that both modes share: back button, Undo dimmed,
    // title, board, Restart and Undo bound.
    void setUpCommon();
    // A win of an outside level goes to its owner; any other to saveWin.
    void recordWin(const std::string& progressKey, const std::string& perfectKey, bool exemptFromInterstitial);
    // The share and keep buttons, under `top` in the alert panel's space.
    void addLevelButtons(AletView* alert, float top);
    // A saved win: progress (and the perfect mark), banner and the interstitial draw.
    void saveWin(const std::string& progressKey, const std::string& perfectKey, bool exemptFromInterstitial);
    // A win that raised the open chapters (counted before and after it)
    // leaves the new one's number for the level select.
    void noteChapterOpened(int openBefore, int openNow);
    // The end of a step that was not a win's only effect: the direction goes
    // into the undo history.
    void recordStep(direction dir);
    // The shared first steps of a restart: fresh board, step count 0, empty
    // history, the step handling on it.
    void restartBoard(LevelLogic* logic);
    // Takes one step back, after the move still animating (if any) has
    // landed; dims Undo when the history runs empty.
    void undoWith(LevelLogic* logic);
    void setUndoEnabled(bool enabled);
    // The replacement of this screen by the level after it in `file`'s
    // catalogue, or the pop back with "New levels are coming soon".
    void goToNextLevel(const std::string& file, GAME_MODE mode);
    virtual engine::Scene* sceneForNextLevel(std::unique_ptr<LevelDataModel> level);
    // The win's offer counters; which offers fell due.
    void offerBookkeeping(bool& goldOfferDue, bool& rateOfferDue);
    AletView* addAlert(int type, int tag, bool dismissOnTap);
    // The counter, the hint button and the line, placed where they overlap
    // nothing; the footer stays free for the banner.
    void setUpScore();
    void refreshMoves();
    // The hint button takes taps while the level is unwon and no hint is
    // being worked out.
    void refreshHintButton();
    bool canAskForHint();
    // Takes a shown or awaited hint away (the position it was for is gone).
    void clearHint();
    // The solver's question about the position in play, as text.
    virtual std::string hintRequest();
    // The solver's answer read back from its text.
    virtual puzzle::Hint readHintReply(const std::string& reply);
    void showHint(const puzzle::Hint& hint);
    // Undo back at rest after its nod at a dead end; returns the button.
    MRButton* stopUndoNod();
    // What the arrow's label says the move does to the tile it enters.
    virtual std::string hintStepText(int dir);
    // A win: whether it is perfect, and the counter's last state.
    void noteWin();
    // Goes on from the game kept for this level, if one fits it.
    void resumeKeptLevel();
    // Stores the game in play (none at the start with no hint: nothing to keep).
    void keepLevel();
    void dropKeptLevel();
    // "Moves N / Best P", or "Moves N" for a record without a par.
    std::string movesText(int moves) const;
    // The win alert's line: the moves, and a perfect win named as such.
    std::string winLine() const;

    engine::BackgroundRequester hintRequester;
    engine::BackgroundRequester proofRequester;
    engine::RefPtr<engine::Sprite> hintArrow;  // on the board while shown
    engine::Label* movesLabel = nullptr;       // child of the strip
    engine::Label* bestLabel = nullptr;        // child of the strip
    MRButton* hintButton = nullptr;            // child
    engine::Label* hintLine = nullptr;         // child
    bool scoreShown = false;  // a screen of its own set-up (the editor's test play) shows none
    bool hintUsed = false;
    bool wonPerfectly = false;
    bool levelWon = false;
    bool keepsProgress = false;  // set by the play screens' own set-up
    std::string notSavedLine;  // the win's save failed: shown on the win alert
    int winMoves = 0;

    std::unique_ptr<LevelLogic> gameLogic;
    std::unique_ptr<UndoLogic> undoLogic;
    bool isComposePlay = false;
    std::optional<OutsideLevel> outside;
    int provenPar = -1;
    bool refused = false;
    bool kept = false;
    std::unique_ptr<LevelDataModel> levelData;
    Board* gameBoard = nullptr;  // child of the center view
    std::unique_ptr<MRGesture> gesture;
    LevelHeader* header = nullptr;            // child
    LevelCenterView* centerView = nullptr;    // child
    GAME_MODE gameMode = GAME_MODE_CLASSIC;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<AudioManager> audioManager = AudioManager::getInstance();
    std::shared_ptr<SharedData> sharedData = SharedData::getInstance();
};
