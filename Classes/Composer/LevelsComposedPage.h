#pragma once
// The composed classic levels on the level-select grid, every page open:
// a cell plays its level (or deletes it in delete mode, or shares it in
// share mode), "3", "4" and "5" start a new level in the editor.
#include <memory>

#include "Data/LevelComposeData.h"
#include "Menus/LevelsPage.h"
#include "Widgets/MRButton.h"

class LevelsComposedPage : public LevelsPage {
public:
    static LevelsComposedPage* create();
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;

    void didSelectLevelAtid(int id) override;
    LevelComposeData* getLevelsData() override;
    void dataDidCallBackWithType(DATA_RESPONSE_TYPES type) override;

    virtual void createNewLevel(engine::Ref* sender);
    virtual std::string getLevelsCacehFileName();

    void deleteLevelMode(engine::Ref* sender);
    MRButton* getNewLevelButton();
    MRButton* getNewLevelButton4();
    MRButton* getNewLevelButton5();
    MRButton* getDeleteLevelButton();
    bool isDeleteMode() const { return deleteMode; }
    // "Share level": the next level tapped goes to the host's share as its
    // link and code, instead of being played.
    void shareLevelMode(engine::Ref* sender);
    MRButton* getShareLevelButton();
    bool isShareMode() const { return shareMode; }

    // Shrinks a button's label to fit inside its picture, never enlarges it.
    static void fitLabelToButton(MRButton* button);

    static constexpr const char* kFont = "fonts/hamburg-demibold.ttf";
    static constexpr engine::Color3B kDeleteTitleColor{255, 0, 0};
    static constexpr engine::Color3B kTitleColor{159, 155, 151};

protected:
    // Pushes the test play of stored level id, as makeScene builds it.
    void pushComposedLevel(int id, engine::Scene* (*makeScene)(std::unique_ptr<LevelDataModel>));
    // Whether a tap in delete mode deletes (the gold list always plays).
    virtual bool honoursDeleteMode() const { return true; }
    MRButton* makeNewLevelButton(const char* text, int tag, float rightOffsetInWidths);
    void showTitle(const char* text, const engine::Color3B& color);

    // Hands stored level id's code to the host's share; false when it has none.
    bool shareLevelAt(int id);
    virtual bool isGoldList() const { return false; }

    bool deleteMode = false;
    bool shareMode = false;
    MRButton* shareLevelButton = nullptr;  // child of the footer
    MRButton* newLevelButton = nullptr;   // tag 0
    MRButton* newLevelButton4 = nullptr;  // tag 1
    MRButton* newLevelButton5 = nullptr;  // tag 2
    // Held: only the composer build adds it to the footer.
    engine::RefPtr<MRButton> deleteLevelButton;
    // The store lives in levelsData (the list's catalogue); this is its type.
    LevelComposeData* store = nullptr;
};
