#include "Composer/LevelComposedModeSelect.h"

#include "Composer/LevelsComposedMode2Page.h"
#include "Composer/LevelsComposedPage.h"
#include "scene/Director.h"

using namespace engine;

LevelComposedModeSelect* LevelComposedModeSelect::create() {
    return createAutoreleased<LevelComposedModeSelect>();
}

Scene* LevelComposedModeSelect::createScene() { return rebuildableScene<LevelComposedModeSelect>(); }

bool LevelComposedModeSelect::init() {
    // The frame's set-up only: this screen loads no catalogue.
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    getHeader()->getLeftTitleLabel()->setString("Game Mode");
    LevelsCenterView* view = getCenterView();
    const Size c = view->getContentSize();
    struct Mode {
        const char* picture;
        const char* text;
        int tag;
        float side;
    };
    for (const Mode& m : {Mode{"MainMenuButton.png", "Classic", kClassicTag, 1.0f},
                          Mode{"orangeButton.png", "Black&White", kGoldTag, -1.0f}}) {
        MRButton* b = MRButton::createWithImage(m.picture);
        if (!b) continue;
        b->setLabelSize(25);
        b->setPosition(c.width / 2, c.height / 2 + m.side * 0.75f * b->getContentSize().height);
        b->setLabelString(m.text);
        b->setTTFFont(LevelsComposedPage::kFont, 35);
        // The gold label runs wider than its button in this font.
        LevelsComposedPage::fitLabelToButton(b);
        b->setTag(m.tag);
        view->addChild(b);
        b->setTouchDownCallback([this](Ref* sender) { buttonSelected(sender); });
    }
    return true;
}

void LevelComposedModeSelect::buttonSelected(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !isTopScreen()) return;
    Scene* scene = nullptr;
    if (node->getTag() == kClassicTag)
        scene = LevelsComposedPage::createScene();
    else if (node->getTag() == kGoldTag)
        scene = LevelsComposedMode2Page::createScene();
    if (scene) Director::getInstance()->pushScene(scene);
}
