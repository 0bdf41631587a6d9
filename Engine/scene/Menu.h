#pragma once
#include <functional>
#include <vector>

#include "scene/Label.h"
#include "scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;

// An item showing a label; activated by a touch that starts and ends on it.
class MenuItemLabel : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItemLabel* create(Label* label, const Callback& callback);
    bool initWithLabel(Label* label, const Callback& callback);
    void activate();
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Label* getLabel() const { return label_; }
    // The item's rectangle in world space.
    Rect rect() const;

    MenuItemLabel();

private:
    Label* label_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
};

// A full-size node holding menu items; it claims touches that begin on an
// enabled visible item and activates the item if the touch ends on it.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItemLabel*>& items);
    bool initWithArray(const std::vector<MenuItemLabel*>& items);
    void addItem(MenuItemLabel* item);
    // Stacks the items vertically around the menu's origin.
    void alignItemsVerticallyWithPadding(float padding);
    void onEnter() override;
    void cleanup() override;

    Menu();

private:
    MenuItemLabel* itemAt(const Vec2& world) const;
    MenuItemLabel* selected_ = nullptr;
    bool listening_ = false;
};

}  // namespace engine
