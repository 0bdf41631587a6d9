#pragma once
#include <string>

// The first screen and the root of the scene stack: Classic, Gold, Rate and
// Share; with the composer switched on, "Compose" in the header.
#include "Data/PuzzleTypes.h"
#include "Menus/MainMenuCenterView.h"
#include "Menus/MainMenuHeader.h"
#include "Widgets/Page.h"
#include "scene/Label.h"

class MainMenuPage : public Page {
public:
    static MainMenuPage* create();
    static engine::Scene* createScene();
    bool init() override;
    // Refreshes the progress lines and shows the shared notice once (a link
    // that held no level).
    void onEnter() override;
    void showNotice();
    // The notice line under the buttons, null before one was shown.
    engine::Label* getNoticeLine() const { return noticeLine; }
    static constexpr engine::Color3B kNoticeColor{130, 40, 25};

    MainMenuHeader* getHeader() override;
    MainMenuCenterView* getCenterView() override;

    void didSelectMenuItemWithTag(int tag);
    // Each mode's passed and perfect levels, one line a mode under the
    // buttons' board; null before the menu is made.
    engine::Label* getProgressLine(GAME_MODE mode) const;
    // "Classic · 7 passed · 3 perfect"
    static std::string progressLineText(GAME_MODE mode, int passed, int perfect);
    static constexpr int kClassicProgressTag = 0x5043;
    static constexpr int kGoldProgressTag = 0x5047;
    // Pushes the composer's mode selection.
    void composerAction(engine::Ref* sender);

protected:
    void addProgressLines();
    void refreshProgressLines();
    MainMenuHeader* header = nullptr;          // child
    MainMenuCenterView* centerView = nullptr;  // child
    float progressLineHeight = 0;
    engine::Label* noticeLine = nullptr;       // child of the center view
};
