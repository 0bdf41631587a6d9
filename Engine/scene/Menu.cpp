#include "scene/Menu.h"

#include "input/Input.h"
#include "scene/Director.h"

namespace engine {

MenuItemLabel::MenuItemLabel() = default;

MenuItemLabel* MenuItemLabel::create(Label* label, const Callback& callback) {
    return createWith<MenuItemLabel>(&MenuItemLabel::initWithLabel, label, callback);
}

bool MenuItemLabel::initWithLabel(Label* label, const Callback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    callback_ = callback;
    label_ = label;
    if (label_) {
        label_->setAnchorPoint({0, 0});
        label_->setPosition(0, 0);
        addChild(label_);
        setContentSize(label_->getContentSize());
    }
    return true;
}

void MenuItemLabel::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may remove the menu; stay alive until it returns.
    const RefPtr<MenuItemLabel> keep(this);
    Callback cb = callback_;
    cb(this);
}

Rect MenuItemLabel::rect() const {
    // The label may have changed its text since; measure it now.
    Size s = label_ ? label_->getContentSize() : contentSize_;
    const Node* n = label_ ? static_cast<const Node*>(label_) : this;
    return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

Menu::Menu() = default;

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItemLabel*>& items) {
    return createWith<Menu>(&Menu::initWithArray, items);
}

bool Menu::initWithArray(const std::vector<MenuItemLabel*>& items) {
    if (!Node::init()) return false;
    Size visible = Director::getInstance()->getVisibleSize();
    setAnchorPoint({0, 0});
    setContentSize(visible);
    // The menu's origin sits in the middle of the screen; items are laid out around it.
    setPosition(visible.width / 2, visible.height / 2);
    for (MenuItemLabel* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::addItem(MenuItemLabel* item) {
    if (item) addChild(item);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

MenuItemLabel* Menu::itemAt(const Vec2& world) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemLabel*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(world)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    if (listening_) return;
    listening_ = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The dispatcher offers no touch to a hidden menu.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        selected_ = itemAt(touch->getLocation());
        return selected_ != nullptr;
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        MenuItemLabel* hit = itemAt(touch->getLocation());
        MenuItemLabel* chosen = selected_;
        selected_ = nullptr;
        if (!hit || hit != chosen) return;
        if (Director::getInstance()->getEventDispatcher()->activating(hit)) hit->activate();
    };
    listener->onTouchCancelled = [this](Touch*, Event*) { selected_ = nullptr; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Menu::cleanup() {
    Node::cleanup();  // drops our listener
    listening_ = false;
    selected_ = nullptr;
}

}  // namespace engine
