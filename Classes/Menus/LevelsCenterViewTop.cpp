#include "Menus/LevelsCenterViewTop.h"

#include <string>

#include "Data/UserScoreModel.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using namespace engine;

namespace {
const char* kFont = "fonts/hamburg-demibold.ttf";

const char* passedPicture(GAME_MODE mode) {
    return mode == GAME_MODE_GOLD ? "LevelsMenuPageButtonSelectedGold.png" : "LevelsMenuPageButtonSelected.png";
}
const char* kUnpassedPicture = "LevelsMenuPageButtonUnSelected.png";
}  // namespace

LevelsCenterViewTop* LevelsCenterViewTop::createWithRectWithMode(const Rect& rect, GAME_MODE mode) {
    auto* v = createAutoreleased<LevelsCenterViewTop>();
    if (!v) return nullptr;
    v->gameMode = mode;
    v->setTextureRect(rect);
    v->setOpacity(0);
    v->addChild(v->getButtonsHolder());
    return v;
}

float LevelsCenterViewTop::getSpaceBetweenButtons() const { return getContentSize().width * 0.02f; }

Node* LevelsCenterViewTop::getButtonsHolder() {
    if (!buttonsHolder) buttonsHolder = Node::create();
    return buttonsHolder;
}

MRButton* LevelsCenterViewTop::getButtonWithTag(int tag) {
    for (Node* child : getButtonsHolder()->getChildren()) {
        if (child->getTag() == tag) return dynamic_cast<MRButton*>(child);
    }
    return nullptr;
}

void LevelsCenterViewTop::reloadData() {
    const bool playMode = gameMode == GAME_MODE_CLASSIC || gameMode == GAME_MODE_GOLD;
    UserScoreModel score(DATA_SOURCE_SETTINGS, gameMode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name
                                                                          : SettingsKeys::lpass.name);
    Node* holder = getButtonsHolder();
    holder->removeAllChildrenWithCleanup(true);
    float rightEnd = 0;
    const float space = getSpaceBetweenButtons();
    for (int p = 0; p < numberOfPages; ++p) {
        const char* picture = score.isChapterPassed(p) ? passedPicture(gameMode) : kUnpassedPicture;
        if (p == 0 && playMode) {
            const SettingsKey<bool> key =
                gameMode == GAME_MODE_GOLD ? SettingsKeys::tutorialMode2 : SettingsKeys::tutorial;
            bool done = Settings::getInstance()->getBoolForKey(key);
            MRButton* tutorial = MRButton::createWithImage(done ? passedPicture(gameMode) : kUnpassedPicture);
            tutorial->setPosition(0, 0);
            tutorial->setLabelString("");
            tutorial->setTTFFont(kFont, 45);
            holder->addChild(tutorial);
            tutorial->setTag(kTutorialTag);
            tutorial->setTouchDownCallback([this](Ref* s) { selectedButton(s); });
            Sprite* image = Sprite::create("tutorialPageImage.png");
            Size bs = tutorial->getContentSize();
            image->setPosition(bs.width / 2, bs.height / 2);
            tutorial->getContentSprite()->addChild(image);
        }
        MRButton* button = MRButton::createWithImage(picture);
        const float w = button->getContentSize().width;
        const float x = p * w + p * space + w + space;
        button->setPosition(x, 0);
        button->setLabelString(std::to_string(p + 1));
        button->setTTFFont(kFont, 45);
        holder->addChild(button);
        button->setTag(p);
        button->setTouchDownCallback([this](Ref* s) { selectedButton(s); });
        rightEnd = x;
        if (p > 0 && score.getLastPageIndexToUnlock() < p) button->getLabel()->setColor(kLockedLabelColor);
        Sprite* border = Sprite::create("LevelsMenuPageButtonBorder.png");
        border->setTag(kBorderTag);
        border->setAnchorPoint(Vec2(0.5f, 0.475f));
        Size bs = button->getContentSize();
        border->setPosition(bs.width / 2, bs.height / 2);
        border->setVisible(false);
        button->getContentSprite()->addChild(border);
    }
    holder->setContentSize(Size(rightEnd, 0));
    holder->setAnchorPoint(Vec2(0.5f, 0.5f));
    holder->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    setSelectedPage(selectedPage);
}

void LevelsCenterViewTop::setSelectedPage(int page) {
    if (!buttonSelectedCallback || !buttonSelectedCallback(page)) return;
    for (Node* child : getButtonsHolder()->getChildren()) {
        auto* button = dynamic_cast<MRButton*>(child);
        if (!button || button->getTag() == kTutorialTag) continue;
        if (Node* border = button->getContentSprite()->getChildByTag(kBorderTag))
            border->setVisible(button->getTag() == page);
    }
    selectedPage = page;
}

void LevelsCenterViewTop::selectedButton(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    if (node->getTag() == kTutorialTag) {
        if (tutorialCallback) tutorialCallback(gameMode);
        return;
    }
    setSelectedPage(node->getTag());
}
