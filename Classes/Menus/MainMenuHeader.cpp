#include "Menus/MainMenuHeader.h"

using namespace engine;

MainMenuHeader* MainMenuHeader::create() { return createAutoreleased<MainMenuHeader>(); }

bool MainMenuHeader::init() {
    if (!Header::init()) return false;
    addChild(getLogo());
    return true;
}

Sprite* MainMenuHeader::getLogo() {
    if (!logo) {
        logo = Sprite::create("MainMenuHeaderLogo.png");
        logo->setAnchorPoint(Vec2(0.5f, 0));
        logo->setPosition(getContentSize().width / 2, getMarginBottom());
    }
    return logo;
}

MRButton* MainMenuHeader::getComposerButton() {
    if (!composerButton) {
        composerButton = MRButton::createWithImage("MainMenuButton.png");
        composerButton->setAnchorPoint(Vec2(1.1f, 1.25f));
        composerButton->setPosition(getContentSize().width, getContentSize().height);
        composerButton->setLabelString("Compose");
        composerButton->setTTFFont("fonts/hamburg-demibold.ttf", 40);
        addChild(composerButton);
    }
    return composerButton;
}
