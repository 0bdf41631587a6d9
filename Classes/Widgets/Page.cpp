/*
 * Assembles a screen from three bands and connects it to the keyboard. init() asks the virtual
 * getters for the bands and adds them, so a subclass can supply its own by overriding a getter.
 * The back button and the background are left out of init() and come into being when first asked
 * for. Key presses go to the topmost visible alert, which is pressed through a made-up touch so
 * that it takes the same path as a finger.
 */
#include "Widgets/Page.h"

#include "Widgets/AletView.h"
#include "Widgets/PlainRect.h"
#include "scene/Director.h"

using namespace engine;

Page* Page::create() { return createAutoreleased<Page>(); }

Scene* Page::createScene() {
    Scene* scene = Scene::create();
    if (Page* page = create()) scene->addChild(page);
    return scene;
}

bool Page::init() {
    if (!MRMenuLayer::init()) return false;
    // Header and footer come after the center view so they draw above it.
    addChild(getCenterView());
    addChild(getHeader());
    addChild(getFooter());
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    keys->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    // Ties the listener to this node, so it follows the page's place in the scene graph.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

Vec2 Page::getHeaderPoint() const { return Vec2(0, getContentSize().height); }

Vec2 Page::getCenterViewPoint() const { return Vec2(0, getContentSize().height * 0.15f); }

Rect Page::getCenterViewRect() const {
    float W = getContentSize().width, H = getContentSize().height;
    // With H = 1000 the view is 625 high and starts at 150, so it ends at 775 and leaves the top
    // 225 to the header.
    return Rect(0, 0, W, H - H * 0.225f - H * 0.15f);
}

bool Page::isTopScreen() const {
    Scene* scene = getScene();
    return scene && Director::getInstance()->getTopScene() == scene;
}

Header* Page::getHeader() {
    if (!header) {
        header = Header::create();
        header->setPosition(getHeaderPoint());
    }
    return header;
}

Footer* Page::getFooter() {
    if (!footer) {
        footer = Footer::create();
        footer->setAnchorPoint(Vec2(0, 0));
    }
    return footer;
}

CenterView* Page::getCenterView() {
    if (!centerView) {
        centerView = CenterView::createWithRect(getCenterViewRect());
        centerView->setAnchorPoint(Vec2(0, 0));
        centerView->setPosition(getCenterViewPoint());
    }
    return centerView;
}

MRButton* Page::getPageBackButton() {
    if (!backButton) {
        float H = getContentSize().height;
        backButton = MRButton::createWithImage("PageBackButton.png");
        backButton->setAnchorPoint(Vec2(0, 1));
        backButton->setPosition(H * 0.025f, H - H * 0.025f);
        addChild(backButton);
        // Leaves on touch down, without waiting for the release.
        backButton->setTouchDownCallback([this](Ref*) { goBackButtonAction(); });
        backButton->setTouchAreaScale(4);
    }
    return backButton;
}

Sprite* Page::getBackground() {
    if (!background) {
        background = createPlainRect(getContentSize(), kBackgroundColor);
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(0, 0);
    }
    return background.get();
}

void Page::goBackButtonAction() { Director::getInstance()->popScene(); }

void Page::onKeyReleased(KeyCode key, Event*) {
    // Pops directly without calling goBackButtonAction(), so a subclass that changes how the page
    // is left has to override both.
    if (key == KeyCode::BACK) Director::getInstance()->popScene();
}

// The result is dropped here; an override can use it to learn whether an alert took the key.
void Page::onKeyPressed(KeyCode key, Event*) { alertKey(key); }

bool Page::pressButton(MRButton* button) {
    if (!button || !button->isRunning()) return false;
    const Rect r = button->getTouchRect();
    Touch touch;
    // The middle of the touch rectangle is certain to lie within the area the button tests.
    touch.begin(0, Vec2(r.getMidX(), r.getMidY()));
    Event event(Event::Type::Touch);
    // Kept alive: the callback may remove the button's alert.
    RefPtr<MRButton> hold(button);
    if (!button->onTouchBegan(&touch, &event)) return false;
    button->onTouchEnded(&touch, &event);
    return true;
}

Sprite* Page::getShownAlert() const {
    const auto& children = getChildren();
    // Walks from the last child back, so the alert drawn on top is found first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* alert = dynamic_cast<AletView*>(*it); alert && alert->isVisible()) return alert;
    }
    return nullptr;
}

bool Page::alertKey(KeyCode key) {
    // The cast holds because getShownAlert() returns nothing but an AletView or null.
    auto* alert = static_cast<AletView*>(getShownAlert());
    if (!alert) return false;
    // Other keys count as handled too, so the page below does not react while an alert is up.
    if (key != KeyCode::ENTER && key != KeyCode::SPACE) return true;
    RefPtr<AletView> hold(alert);
    if (MRButton* button = alert->getDefaultButton())
        pressButton(button);
    else
        alert->didTouchDownOnView();  // an alert without buttons goes on a tap
    return true;
}
