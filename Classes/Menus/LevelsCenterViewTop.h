#pragma once
// The chapter pager above the level grid: a tutorial button and one button
// per page, the shown page marked by a border.
#include <functional>

#include "Data/PuzzleTypes.h"
#include "Widgets/CenterViewTop.h"
#include "Widgets/MRButton.h"

class LevelsCenterViewTop : public CenterViewTop {
public:
    using ButtonSelectedCallback = std::function<bool(int page)>;
    using TutorialCallback = std::function<void(GAME_MODE)>;

    static LevelsCenterViewTop* createWithRectWithMode(const engine::Rect& rect, GAME_MODE mode);

    void setButtonSelectedCallback(ButtonSelectedCallback cb) { buttonSelectedCallback = std::move(cb); }
    void setSelectedTutorialForMode(TutorialCallback cb) { tutorialCallback = std::move(cb); }
    void reloadData();
    void setSelectedPage(int page);
    void selectedButton(engine::Ref* sender);
    float getSpaceBetweenButtons() const;
    engine::Node* getButtonsHolder();

    // The page button of that tag, or the tutorial button for -1.
    MRButton* getButtonWithTag(int tag);

    static constexpr int kTutorialTag = -1;
    static constexpr int kBorderTag = 1;
    static constexpr engine::Color3B kLockedLabelColor{159, 155, 151};

    int numberOfPages = 0;
    int selectedPage = 0;
    int numberOfLevels = 0;

protected:
    engine::Node* buttonsHolder = nullptr;
    ButtonSelectedCallback buttonSelectedCallback;
    TutorialCallback tutorialCallback;
    GAME_MODE gameMode = GAME_MODE_CLASSIC;
};
