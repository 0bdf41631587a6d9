/*
 * Fills a menu with text items whose number, texts and reaction come from virtual methods that a
 * subclass overrides. Each item carries its index as its tag, and a press reads the tag back and
 * passes it to selectedMenuItemAtIndex(). Nothing is laid out until reloadItemsMenu() is called.
 */
#include "Widgets/MRMenuLayer.h"

#include "scene/Director.h"

using namespace engine;

MRMenuLayer* MRMenuLayer::create() { return createAutoreleased<MRMenuLayer>(); }

bool MRMenuLayer::init() { return MRLayer::init(); }

int MRMenuLayer::getNumberOfMenuItems() { return 0; }
void MRMenuLayer::selectedMenuItemAtIndex(int) {}
std::string MRMenuLayer::menuItemStringAtIndex(int index) { return std::to_string(index); }

Menu* MRMenuLayer::getItemsMenu() {
    if (!itemsMenu) {
        itemsMenu = Menu::create();
        itemsMenu->setPosition(0, 0);
        addChild(itemsMenu);
    }
    return itemsMenu;
}

void MRMenuLayer::menuItemPressed(Ref* sender) {
    if (auto* node = dynamic_cast<Node*>(sender)) selectedMenuItemAtIndex(node->getTag());
}

void MRMenuLayer::reloadItemsMenu() {
    if (itemsMenu) itemsMenu->removeAllChildren();
    Size screen = Director::getInstance()->getVisibleSize();
    const float W = screen.width, H = screen.height;
    float y = H / 2 - 35;
    const float step = H / 10;
    float x = 10;
    int count = 0;
    const int n = getNumberOfMenuItems();
    for (int j = 0; j < n; ++j) {
        MenuItemLabel* item = createTextMenuItem(menuItemStringAtIndex(j), [this](Ref* s) { menuItemPressed(s); });
        // A skipped item takes no place in the column, yet later items keep their own index as
        // tag.
        if (!item) continue;
        item->setTag(j);
        y -= step;
        // With H = 1000, y starts at 465, so the first item lands at 865 and the eighth at 165.
        item->setPosition(x, H / 2 + y);
        item->setAnchorPoint(Vec2(0, 0.5f));
        getItemsMenu()->addItem(item);
        if (++count == 8) {
            y = H / 2 - 35;
            x += W / 6;
            count = 0;
        }
    }
}
