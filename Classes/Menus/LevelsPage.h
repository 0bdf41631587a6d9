#pragma once
// The classic level-select screen: chapter pager and level grid under
// "Level Select"; a level pushes its play screen, a locked chapter answers
// with an alert.
#include <memory>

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

    LevelsMenuHeader* header = nullptr;        // child
    LevelsCenterView* centerView = nullptr;    // child
    std::unique_ptr<LevelsDataModel> levelsData;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<SharedData> sharedData = SharedData::getInstance();
};
