#pragma once
// Screen scaffolding: a full-screen layer with a top bar of two text items
// and a centred title. No screen shows it; its hooks are part of every
// screen's interface.
#include <string>

#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

class MRLayer : public engine::Layer {
public:
    static MRLayer* create();
    static engine::Scene* createScene();
    bool init() override;

    virtual void topLeftButtonAction(engine::Ref* sender);
    virtual void topRightButtonAction(engine::Ref* sender);

    engine::Vec2 getCenterPoint() const;
    engine::Menu* getTopMenuButtonsMenu();
    engine::MenuItemLabel* getTopLeftMenuItem();
    engine::MenuItemLabel* getTopRightMenuItem();
    engine::Label* getTopCenterLabel();

    // Font size of the scaffolding's text menu items.
    static constexpr float kMenuItemFontSize = 60;

protected:
    std::string topLeftTitle = "Back";
    std::string topRightTitle = "Next";
    engine::Label* topCenterLabel = nullptr;
    engine::Menu* topMenu = nullptr;
    engine::MenuItemLabel* topLeftMenuItem = nullptr;
    engine::MenuItemLabel* topRightMenuItem = nullptr;
};

// A text menu item of the scaffolding (system font "Arial" at the items' size).
engine::MenuItemLabel* createTextMenuItem(const std::string& text, const engine::MenuItemLabel::Callback& cb);
