#pragma once
// The day's puzzles: today's classic and gold puzzle (the UTC day), what
// the player did with them, the streak of days won and the best streak,
// and the last 30 days. A puzzle is made off the main thread each time it
// is opened (tens of milliseconds at most) and then played as any level.
#include <cstdint>
#include <memory>
#include <vector>

#include "Data/DailyResults.h"
#include "Services/SharedData.h"
#include "Widgets/LevelsMenuHeader.h"
#include "Widgets/Page.h"
#include "generator/Daily.h"
#include "scene/Label.h"
#include "services/Background.h"

class LevelScene;

class DailyPage : public Page {
public:
    static DailyPage* create();
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;
    LevelsMenuHeader* getHeader() override;

    // Today as the daily puzzles count it: the UTC day, or the day a host
    // set for its tests.
    static int64_t today();
    // The title of a day's puzzle: "Daily 2026-12-26".
    static std::string titleFor(int64_t day);

    // Makes today's puzzle of the mode off the main thread, then plays it.
    void playAction(GAME_MODE mode);
    // The line under a mode's button for its result today.
    static std::string resultLine(const DailyResult& r);

    MRButton* getPlayButton(GAME_MODE mode) const {
        return mode == GAME_MODE_GOLD ? goldButton : classicButton;
    }
    engine::Label* getResultLabel(GAME_MODE mode) const {
        return mode == GAME_MODE_GOLD ? goldLine : classicLine;
    }
    engine::Label* getStreakLabel() const { return streakLine; }
    // The 30 days' squares, oldest first: each a classic and a gold half.
    const std::vector<engine::Sprite*>& getDayHalves() const { return halves; }
    bool isMaking() const { return maker.waiting(); }
    // The screen of the puzzle last opened from here (null before one).
    LevelScene* getOpenedScreen() const { return opened; }

    static constexpr int kDaysShown = 30;
    static constexpr engine::Color3B kUnplayed{214, 212, 210};
    static constexpr engine::Color3B kTried{150, 147, 144};
    static constexpr engine::Color3B kClassicWon{86, 150, 214};
    static constexpr engine::Color3B kClassicPerfect{33, 88, 160};
    static constexpr engine::Color3B kGoldWon{238, 186, 72};
    static constexpr engine::Color3B kGoldPerfect{186, 126, 12};

private:
    void refresh();
    void play(const puzzle::gen::DailyPuzzle& puzzle, GAME_MODE mode);

    LevelsMenuHeader* header = nullptr;  // child
    MRButton* classicButton = nullptr;   // children of the center view
    MRButton* goldButton = nullptr;
    engine::Label* dateLine = nullptr;
    engine::Label* classicLine = nullptr;
    engine::Label* goldLine = nullptr;
    engine::Label* streakLine = nullptr;
    std::vector<engine::Sprite*> halves;
    std::vector<engine::Label*> dayNumbers;
    engine::Size chipSize;  // of a day number's chip
    engine::BackgroundRequester maker;
    GAME_MODE making = GAME_MODE_CLASSIC;  // the mode being made while maker waits
    LevelScene* opened = nullptr;          // not owned; only compared and read by tests
    std::shared_ptr<SharedData> sharedData = SharedData::getInstance();
};
