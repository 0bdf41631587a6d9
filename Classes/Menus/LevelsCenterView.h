#pragma once
// The level-select screens' middle band: the chapter pager above the grid of
// one page. It decides whether a chosen page may be shown.
#include <functional>
#include <memory>
#include <string>

#include "Data/LevelsBoardData.h"
#include "Data/PuzzleTypes.h"
#include "Menus/LevelsBoard.h"
#include "Menus/LevelsCenterViewTop.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/CenterView.h"

class LevelsCenterView : public CenterView {
public:
    // levelsNeeded is -1 for a page without levels.
    using LockedChapterCallback = std::function<void(int levelsNeeded, int page)>;

    static LevelsCenterView* createWithRect(const engine::Rect& rect);
    static LevelsCenterView* createWithRectForGameMode(const engine::Rect& rect, GAME_MODE mode);
    ~LevelsCenterView() override;

    LevelsCenterViewTop* getTopView() override;
    LevelsBoard* getLevelsBoard();
    // A new page data object, owned by the caller.
    std::unique_ptr<LevelsBoardData> getLevelsBoardDataForPage(int page);
    // The pager's callback: true when the page was shown.
    bool didSelectPageAtIndex(int page);
    void setLockedChapterCallback(LockedChapterCallback cb) { lockedChapterCallback = std::move(cb); }
    // A line in place of the grid, for a catalogue that could not be loaded;
    // an empty text brings the grid back.
    void showMessage(const std::string& text);
    // The line, null until one was shown.
    engine::Label* getMessageLabel() const { return messageLabel; }

    static constexpr float kMessageFontSize = 60;
    static constexpr engine::Color3B kMessageColor{90, 86, 82};

    GAME_MODE gameMode = GAME_MODE_CLASSIC;
    bool allPagesUnlocked = false;

protected:
    bool initWithRect(const engine::Rect& rect, GAME_MODE mode);
    // Hands data to the grid and keeps it: the grid reads the page it shows.
    void showPageData(std::unique_ptr<LevelsBoardData> data);

    LevelsBoard* levelsBoard = nullptr;        // child of the board view
    LevelsCenterViewTop* topView = nullptr;    // child
    engine::Label* messageLabel = nullptr;     // child of the board view
    LockedChapterCallback lockedChapterCallback;
    std::unique_ptr<LevelsBoardData> shownPageData;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
