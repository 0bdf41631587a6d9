#pragma once
// The gold tutorial: three guided boards with the gold rules; arrows read
// "-1" where a move lowers a dark tile.
#include "Play/LevelMode2Logic.h"
#include "Play/TutorialPage.h"

class TutorialMode2Page : public TutorialPage {
public:
    static TutorialMode2Page* createWithNumber(int n);
    static engine::Scene* createTutorial(int n);

    TutorialMode2Page();
    ~TutorialMode2Page() override;
    bool init() override;

    void didStep(int stepCount, direction dir) override;
    void swipe(direction dir) override;
    void nextTutorial() override;
    void finishedTutorial() override;
    std::string getTutorialLevelsFileName() override;
    LevelLogic* getGameLogic() override;

    LevelMode2Logic* getGoldLogic();

protected:
    std::unique_ptr<LevelMode2Logic> goldLogic;
};
