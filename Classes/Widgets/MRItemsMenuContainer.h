#pragma once
// The data source of MRItemsMenu: text menu items in insertion order. The
// items are not retained; the caller keeps them alive.
#include <vector>

#include "scene/Menu.h"

class MRItemsMenuContainer {
public:
    virtual ~MRItemsMenuContainer() = default;

    void insertMenuItem(engine::MenuItemLabel* item);
    int getNumberOfItems() const;
    // The item tagged i (tags are insertion positions); nullptr when none.
    engine::MenuItemLabel* getMenuItemAtIndex(int i) const;
    void clearItems();

private:
    std::vector<engine::MenuItemLabel*> items;
};
