#pragma once
// Every screen: header, center view and footer bands, an optional back
// button in the top-left corner, and the device's back key.
#include "Widgets/CenterView.h"
#include "Widgets/Footer.h"
#include "Widgets/Header.h"
#include "Widgets/MRButton.h"
#include "Widgets/MRMenuLayer.h"
#include "input/Input.h"
#include "scene/Scene.h"

class Page : public MRMenuLayer {
public:
    static Page* create();
    static engine::Scene* createScene();
    bool init() override;

    virtual Header* getHeader();
    virtual Footer* getFooter();
    virtual CenterView* getCenterView();
    virtual MRButton* getPageBackButton();
    virtual void goBackButtonAction();
    // The engine's key-released handler for this page.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Key presses (the desktop's keyboard). Here: Enter or Space press the
    // default button of a shown alert.
    virtual void onKeyPressed(engine::KeyCode key, engine::Event* event);

    engine::Vec2 getHeaderPoint() const;
    engine::Vec2 getCenterViewPoint() const;
    engine::Rect getCenterViewRect() const;
    // Whether this page's scene is the top of the stack with every requested
    // change made: false once a tap pushed or replaced a screen, until that
    // screen is popped again. Taps that change screens check it, so a second
    // tap before the new screen entered changes nothing.
    bool isTopScreen() const;
    // Not added by the page: the caller adds it where it wants it.
    engine::Sprite* getBackground();

    static constexpr engine::Color3B kBackgroundColor{194, 192, 190};

protected:
    // A scene holding a new P. For a screen that holds nothing the store
    // does not: the scene is made again the same way for a new frame size.
    template <class P>
    static engine::Scene* rebuildableScene() {
        engine::Scene* scene = engine::Scene::create();
        if (P* page = P::create()) scene->addChild(page);
        scene->setRebuilder(&rebuildableScene<P>);
        return scene;
    }
    // Presses `button` as a tap on its middle would, through the button's
    // own checks (active, visible, on stage) and its callback. false when
    // the button did not take the press.
    static bool pressButton(MRButton* button);
    // The alert child on top of this page, null when none is shown.
    engine::Sprite* getShownAlert() const;
    // Enter or Space with an alert shown: its default button, or the tap
    // that dismisses it. true when an alert was shown (the key was its).
    bool alertKey(engine::KeyCode key);

    Header* header = nullptr;
    Footer* footer = nullptr;
    CenterView* centerView = nullptr;
    MRButton* backButton = nullptr;
    // Held: the caller may never add it.
    engine::RefPtr<engine::Sprite> background;
};
