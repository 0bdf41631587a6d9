#pragma once
// A list of text menu items in columns, taken from a container. No screen
// of the game uses it.
#include <memory>

#include "Widgets/MRGesture.h"
#include "Widgets/MRItemsMenuContainer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

class MRItemsMenu : public engine::Sprite {
public:
    static MRItemsMenu* createWithContainer(MRItemsMenuContainer* container);
    virtual bool initWithContainer(MRItemsMenuContainer* container);
    // Per-frame update.
    virtual void update(float dt);

    void reloadData();
    engine::Menu* getItemsMenu();

    float getSpeed() const { return speed; }
    float getAccumulatedTime() const { return accumulatedTime; }

    MRItemsMenu();
    ~MRItemsMenu() override;

protected:
    engine::Menu* itemsMenu = nullptr;
    MRItemsMenuContainer* container = nullptr;  // not owned
    std::unique_ptr<MRGesture> gesture;
    engine::Vec2 startPoint, lastPoint;
    int moveCount = 0;
    float accumulatedTime = 0;
    float speed = 0;
    int direction = 0;
    bool touching = false;
    engine::Vec2 velocity, offset;
};
