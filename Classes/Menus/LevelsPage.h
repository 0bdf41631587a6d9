#pragma once
// The classic level-select screen: chapter pager and level grid under
// "Level Select"; a level pushes its play screen, a locked chapter answers
// with an alert.
#include <memory>
#include <string>

#include "Data/LevelsDataModel.h"
#include "Menus/LevelsCenterView.h"
#include "Services/SharedData.h"
#include "Widgets/LevelsMenuHeader.h"
#include "Widgets/Page.h"

class AletView;

class LevelsPage : public Page {
public:
    static LevelsPage* create();
    static engine::Scene* createScene();
    ~LevelsPage() override;
    bool init() override;

    virtual void didSelectLevelAtid(int id);
    virtual LevelsDataModel* getLevelsData();
    virtual void dataDidCallBackWithType(DATA_RESPONSE_TYPES type);
    virtual void didSelelctTutorialForMode(GAME_MODE mode);

    LevelsMenuHeader* getHeader() override;
    LevelsCenterView* getCenterView() override;
    void topRightButtonAction(engine::Ref* sender) override;
    void onEnter() override;

    void showLockedChapterWithNumberOfLevelsNeeded(int levelsNeeded, int page);
    void rateAppAction(engine::Ref* sender);
    void showFacebookAction(engine::Ref* sender);
    void shareAppAction(engine::Ref* sender);

    // The locked-chapter alert on screen, null when none.
    AletView* getLockedChapterAlert() const;
    // "Chapter N is open" after the win that opened it, once; null when none.
    AletView* getChapterOpenedAlert() const;
    static constexpr int kChapterOpenedTag = 0x4348;
    // "How to Play", on the two modes' lists (not the composer's); null elsewhere.
    MRButton* getRulesButton() const;
    // Opens the rules of the page's mode.
    void rulesAction();
    static constexpr int kRulesButtonTag = 0x5255;
    // Under the title, on the two modes' lists: the mode and how many of the
    // shown chapter's levels are passed. Null elsewhere.
    engine::Label* getProgressLine() const;
    static constexpr int kProgressLineTag = 0x5052;
    // "Classic · 7 of 16 passed"
    static std::string progressLineText(GAME_MODE mode, int passed, int levels);
    // The mode as the main menu's button names it.
    static const char* modeWord(GAME_MODE mode);

    static constexpr engine::Color3B kComingSoonBandColor{159, 155, 151};
    // In place of the grid when the catalogue holds no level to play.
    static constexpr const char* kLoadFailedText = "Levels could not be loaded";

protected:
    // The screen's mode, as its center view was made for it.
    virtual GAME_MODE getPageGameMode() const { return GAME_MODE_CLASSIC; }
    // The common part of both modes' center views.
    LevelsCenterView* makeCenterView(GAME_MODE mode);
    // Loads the catalogue; one that gave no level says so on the screen.
    void loadLevels();
    // Tells of a chapter a win has just opened, and shows its page.
    void showChapterOpened();
    void addRulesButton();
    // The line under the title (the title moves up to make room for it).
    void addProgressLine();
    void refreshProgressLine();

    LevelsMenuHeader* header = nullptr;        // child
    LevelsCenterView* centerView = nullptr;    // child
    std::unique_ptr<LevelsDataModel> levelsData;
    float progressLineHeight = 0;  // the most the line under the title may take

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<SharedData> sharedData = SharedData::getInstance();
};
