#pragma once
// The first screen and the root of the scene stack: Classic, Gold, Rate and
// Share; with the composer switched on, "Compose" in the header.
#include "Menus/MainMenuCenterView.h"
#include "Menus/MainMenuHeader.h"
#include "Widgets/Page.h"
#include "scene/Label.h"

class MainMenuPage : public Page {
public:
    static MainMenuPage* create();
    static engine::Scene* createScene();
    bool init() override;
    // Shows the shared notice once (a link that held no level).
    void onEnter() override;
    void showNotice();
    // The notice line under the buttons, null before one was shown.
    engine::Label* getNoticeLine() const { return noticeLine; }

    MainMenuHeader* getHeader() override;
    MainMenuCenterView* getCenterView() override;

    void didSelectMenuItemWithTag(int tag);
    // Pushes the composer's mode selection.
    void composerAction(engine::Ref* sender);

protected:
    MainMenuHeader* header = nullptr;          // child
    MainMenuCenterView* centerView = nullptr;  // child
    engine::Label* noticeLine = nullptr;       // child of the center view
};
