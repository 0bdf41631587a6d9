/*
 * Lays out a container's items in columns of eight inside a child menu. initWithContainer stores
 * the container, fills the menu through reloadData and schedules update, which adds up the time
 * and logs the speed. Later changes to the container show only after another reloadData.
 */
#include "Widgets/MRItemsMenu.h"

#include "Widgets/MRLayer.h"
#include "base/Log.h"
#include "scene/Director.h"

using namespace engine;

MRItemsMenu::MRItemsMenu() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setBeginCallback([](Touch*, Event*) { return true; });
    gesture->setMovedCallback([](Touch* touch, Event*) { (void)touch->getLocation(); });
    gesture->setEndCallback([this](Touch*, Event*) {
        touching = false;
        speed *= 10;
    });
}

MRItemsMenu::~MRItemsMenu() = default;

MRItemsMenu* MRItemsMenu::createWithContainer(MRItemsMenuContainer* c) {
    return engine::createWith<MRItemsMenu>(&MRItemsMenu::initWithContainer, c);
}

bool MRItemsMenu::initWithContainer(MRItemsMenuContainer* c) {
    if (!Sprite::init()) return false;
    // Kept as a plain pointer and read again at each reload, so it must stay alive that long. With
    // null, reloadData logs a message and the menu is still created, empty.
    container = c;
    reloadData();
    schedule([this](float dt) { update(dt); }, 0, "MRItemsMenu.update");
    setColor(Color3B(197, 183, 191));
    return true;
}

void MRItemsMenu::update(float dt) {
    accumulatedTime += dt;
    Log::writef("%f", speed);
}

Menu* MRItemsMenu::getItemsMenu() {
    if (!itemsMenu) {
        itemsMenu = Menu::create();
        itemsMenu->setPosition(0, 0);
        addChild(itemsMenu);
    }
    return itemsMenu;
}

void MRItemsMenu::reloadData() {
    // This drops the menu's references and the container holds none, so the caller's own must
    // carry the items over to the new layout.
    if (itemsMenu) itemsMenu->removeAllChildren();
    if (!container) {
        Log::write("Could not load menu items, no data container assigned");
        return;
    }
    const int n = container->getNumberOfItems();
    if (n <= 0) return;
    Size screen = Director::getInstance()->getVisibleSize();
    const float W = screen.width, H = screen.height;
    float y = H / 2 - 35;
    const float step = H / 10;
    float x = 10;
    int count = 0;
    for (int j = 0; j < n; ++j) {
        MenuItemLabel* item = container->getMenuItemAtIndex(j);
        // The step is taken for a null item too, which leaves a gap. With H 1000, y goes from 465
        // to 365 and the first item sits at 865; the eighth sits at 165.
        y -= step;
        if (item) {
            item->setPosition(x, H / 2 + y);
            item->setAnchorPoint(Vec2(0, 0.5f));
            // An item can only have one parent: a reload moves it here.
            if (item->getParent() && item->getParent() != getItemsMenu()) item->removeFromParentAndCleanup(false);
            if (!item->getParent()) getItemsMenu()->addItem(item);
        }
        if (++count == 8) {
            y = H / 2 - 35;
            // With W 600 the columns start at 10, 110 and 210.
            x += W / 6;
            count = 0;
        }
    }
}
