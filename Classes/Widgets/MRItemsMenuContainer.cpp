/*
 * Keeps plain item pointers in a list and finds them by tag.
 */
#include "Widgets/MRItemsMenuContainer.h"

void MRItemsMenuContainer::insertMenuItem(engine::MenuItemLabel* item) {
    if (!item) return;
    // The size before the push is the tag, so the first item gets 0.
    item->setTag(static_cast<int>(items.size()));
    items.push_back(item);
}

int MRItemsMenuContainer::getNumberOfItems() const { return static_cast<int>(items.size()); }

engine::MenuItemLabel* MRItemsMenuContainer::getMenuItemAtIndex(int i) const {
    for (engine::MenuItemLabel* item : items) {
        if (item->getTag() == i) return item;
    }
    return nullptr;
}

void MRItemsMenuContainer::clearItems() { items.clear(); }
