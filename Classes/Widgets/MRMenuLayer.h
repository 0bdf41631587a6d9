#pragma once
// Scaffolding: a list of text items laid out in columns of eight.
#include <string>

#include "Widgets/MRLayer.h"

class MRMenuLayer : public MRLayer {
public:
    static MRMenuLayer* create();
    bool init() override;

    virtual int getNumberOfMenuItems();
    virtual void selectedMenuItemAtIndex(int index);
    virtual void reloadItemsMenu();
    virtual std::string menuItemStringAtIndex(int index);

    engine::Menu* getItemsMenu();
    void menuItemPressed(engine::Ref* sender);

protected:
    engine::Menu* itemsMenu = nullptr;
};
