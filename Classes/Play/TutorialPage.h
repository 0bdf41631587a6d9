#pragma once
// The classic tutorial: two guided boards played with the classic rules; only
// the asked-for move is accepted and an arrow shows it.
#include <functional>
#include <memory>
#include <string>

#include "Data/LevelDataModel.h"
#include "Data/LevelsDataModel.h"
#include "Play/Board.h"
#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "Play/LevelLogic.h"
#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/MRGesture.h"
#include "Widgets/Page.h"
#include "scene/Label.h"

class TutorialPage : public Page {
public:
    static TutorialPage* createWithNumber(int n);
    static engine::Scene* createTutorial(int n);

    TutorialPage();
    ~TutorialPage() override;
    bool init() override;
    LevelHeader* getHeader() override;
    LevelCenterView* getCenterView() override;

    virtual void didStep(int stepCount, direction dir);
    virtual void swipe(direction dir);
    // The keys of a play screen; the guided move is still the only one taken.
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    virtual void nextTutorial();
    virtual void finishedTutorial();
    virtual std::string getTutorialLevelsFileName();
    // The rules object; the gold tutorial returns its gold rules.
    virtual LevelLogic* getGameLogic();

    Board* getGameBoard();
    engine::Label* getCenterLabel();
    int getTutorialNumber() const { return tutorialNumber; }

    static constexpr float kAlertDelay = 0.65f;
    static constexpr float kHintFontSize = 50;

protected:
    template <class T>
    static T* createNumbered(int n) {
        std::unique_ptr<T> page(new T());
        page->tutorialNumber = n;
        if (!page->init()) return nullptr;
        page->autorelease();
        return page.release();
    }
    static engine::Scene* wrapInScene(TutorialPage* page);

    // Rows of asked-for directions by tutorial number: step counts 0 to 3,
    // then 4 or more; DIRECTION_NONE accepts any.
    using GuidedRow = direction[5];
    // The asked-for direction of row `number` at the step count;
    // DIRECTION_NONE (any) for numbers outside the table.
    static direction guidedDirection(const GuidedRow* table, int rows, int number, int stepCount);
    // Set-up steps both modes share: back button, title, hidden Restart,
    // Undo and sound toggle, the board, the first arrow and the hint label.
    bool setUpCommon(const std::string& title, tilePosition firstArrow, direction firstArrowDirection);
    // Hands a guided move to the rules when it is the asked-for one.
    void guidedSwipe(LevelLogic* logic, const GuidedRow* table, int rows, direction dir);
    void fitHintLabel(float scale);
    void hideArrowAt(tilePosition p);
    TrelvoTile* showArrowAt(tilePosition p, direction d);
    // 0.65 s after a win: Well done (Continue -> nextTutorial) or Tutorial
    // completed (Continue -> finishedTutorial).
    void scheduleAlert(bool last);
    // The replacement of this screen, once: a second Continue tap before the
    // new screen entered does nothing (and builds no screen).
    void replaceWith(const std::function<engine::Scene*()>& makeScene);

    engine::Label* hintLabel = nullptr;  // child of the strip
    Board* gameBoard = nullptr;          // child of the center view
    std::unique_ptr<MRGesture> gesture;
    std::unique_ptr<LevelLogic> gameLogic;
    LevelHeader* header = nullptr;          // child
    LevelCenterView* centerView = nullptr;  // child
    int tutorialNumber = 0;
    // Owns the board values the board shows.
    std::unique_ptr<LevelDataModel> tutorialRecord;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<AudioManager> audioManager = AudioManager::getInstance();
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
