/*
 * Builds a layer's title and two corner items on demand: the first call to a getter creates the
 * node and attaches it, and later calls return that same node. Both corner items share one menu,
 * created by whichever item is asked for first. Their callbacks go to the virtual button actions,
 * so a subclass reacts by overriding those and leaves the items as they are.
 */
#include "Widgets/MRLayer.h"

#include "scene/Director.h"

using namespace engine;

MenuItemLabel* createTextMenuItem(const std::string& text, const MenuItemLabel::Callback& cb) {
    Label* label = Label::createWithSystemFont(text, "Arial", MRLayer::kMenuItemFontSize);
    return MenuItemLabel::create(label, cb);
}

MRLayer* MRLayer::create() { return createAutoreleased<MRLayer>(); }

Scene* MRLayer::createScene() {
    Scene* scene = Scene::create();
    if (MRLayer* layer = create()) scene->addChild(layer);
    return scene;
}

bool MRLayer::init() { return Layer::init(); }

void MRLayer::topLeftButtonAction(Ref*) {}
void MRLayer::topRightButtonAction(Ref*) {}

Vec2 MRLayer::getCenterPoint() const {
    return Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

Menu* MRLayer::getTopMenuButtonsMenu() {
    if (!topMenu) {
        topMenu = Menu::create();
        // The items take their positions from the layer's size, which fits only while the menu
        // sits at the layer's origin.
        topMenu->setPosition(0, 0);
        addChild(topMenu);
    }
    return topMenu;
}

MenuItemLabel* MRLayer::getTopLeftMenuItem() {
    if (!topLeftMenuItem) {
        // The title is read here once, so a subclass has to set topLeftTitle before the first
        // call.
        topLeftMenuItem = createTextMenuItem(topLeftTitle, [this](Ref* item) { topLeftButtonAction(item); });
        Size item = topLeftMenuItem->getContentSize();
        topLeftMenuItem->setPosition(item.width * 0.6f, getContentSize().height - item.height);
        getTopMenuButtonsMenu()->addItem(topLeftMenuItem);
    }
    return topLeftMenuItem;
}

MenuItemLabel* MRLayer::getTopRightMenuItem() {
    if (!topRightMenuItem) {
        topRightMenuItem = createTextMenuItem(topRightTitle, [this](Ref* item) { topRightButtonAction(item); });
        Size item = topRightMenuItem->getContentSize();
        // Mirrors the left item: with a centred anchor, an item 100 wide has its middle 60 from
        // the edge, which leaves a gap of 10.
        topRightMenuItem->setPosition(getContentSize().width - item.width * 0.6f,
                                      getContentSize().height - item.height);
        getTopMenuButtonsMenu()->addItem(topRightMenuItem);
    }
    return topRightMenuItem;
}

Label* MRLayer::getTopCenterLabel() {
    if (!topCenterLabel) {
        topCenterLabel = Label::createWithSystemFont("Label XXX", "Arial", 50);
        topCenterLabel->setPosition(getContentSize().width / 2,
                                    getContentSize().height - topCenterLabel->getContentSize().height / 2);
        addChild(topCenterLabel);
    }
    return topCenterLabel;
}
