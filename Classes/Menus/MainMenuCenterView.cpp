#include "Menus/MainMenuCenterView.h"

#include <algorithm>

using namespace engine;

namespace {
const char* kFont = "fonts/hamburg-demibold.ttf";
constexpr Color3B kWhiteButtonLabelColor{165, 161, 158};

MRButton* makeButton(const char* picture, const char* text, float fontSize) {
    MRButton* b = MRButton::createWithImage(picture);
    if (!b) return nullptr;
    b->setLabelString(text);
    b->setTTFFont(kFont, fontSize);
    return b;
}
}  // namespace

MainMenuCenterView* MainMenuCenterView::createWithRect(const Rect& rect) {
    auto* v = createAutoreleased<MainMenuCenterView>();
    if (!v) return nullptr;
    v->setTextureRect(rect);
    v->getPlayButton();
    // They do nothing and the board covers them but for a strip of the rate
    // button with half its label, so they stay in the tree unseen.
    if (MRButton* rate = v->getRateButton()) {
        v->addChild(rate);
        rate->setVisible(false);
    }
    if (MRButton* share = v->getShareButton()) {
        v->addChild(share);
        share->setVisible(false);
    }
    v->addMainButtons();
    return v;
}

MRButton* MainMenuCenterView::getPlayButton() {
    if (!playButton) {
        playButton = MRButton::createWithImage("MainMenuPlayButton.png");
        if (playButton) playButton->setScale(getPlayButtonScale());
    }
    return playButton.get();
}

float MainMenuCenterView::getPlayButtonScale() {
    MRButton* play = getPlayButton();
    float pictureWidth = play ? play->getContentSize().width : 0;
    // A missing picture must not blow the layout up to an infinite scale.
    if (pictureWidth <= 0) return 1;
    return getContentSize().width * 0.4f / pictureWidth;
}

Size MainMenuCenterView::bottomButtonsSize() {
    MRButton* play = getPlayButton();
    float width = play ? play->getBoundingBox().size.width : 0;
    return Size(0.75f * width, 0.2f * width);
}

MRButton* MainMenuCenterView::getShareButton() {
    if (!shareButton) {
        shareButton = makeButton("MainMenuButton.png", "Share", 40);
        if (!shareButton) return nullptr;
        Size s = getContentSize();
        shareButton->setAnchorPoint(Vec2(0.5f, 1));
        shareButton->setPosition(s.width / 2, 0.4f * s.height);
    }
    return shareButton;
}

MRButton* MainMenuCenterView::getRateButton() {
    if (!rateButton) {
        rateButton = makeButton("MainMenuButton.png", "Rate", 40);
        if (!rateButton) return nullptr;
        Size s = getContentSize();
        float b = bottomButtonsSize().height;
        rateButton->setAnchorPoint(Vec2(0.5f, 1));
        rateButton->setPosition(s.width / 2, 0.4f * s.height - b - 0.45f * b);
    }
    return rateButton;
}

MRButton* MainMenuCenterView::getBoardButtonWithTag(int tag) const {
    if (!buttonsBoard) return nullptr;
    return dynamic_cast<MRButton*>(buttonsBoard->getChildByTag(tag));
}

void MainMenuCenterView::didSelectedMenuButton(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (node && buttonSelectedCallback) buttonSelectedCallback(node->getTag());
}

void MainMenuCenterView::addMainButtons() {
    if (buttonsBoard) return;
    Size s = getContentSize();
    buttonsBoard = Sprite::create("MainMenuButtonsBoard.png");
    addChild(buttonsBoard);
    buttonsBoard->setPosition(s.width / 2, s.height / 2);

    // Sizes and positions in the board's own, unscaled coordinates.
    const Size board = buttonsBoard->getContentSize();
    const float m = board.width * 0.045f;
    auto bind = [this](MRButton* b, int tag) {
        b->setTag(tag);
        b->setTouchDownCallback([this](Ref* sender) { didSelectedMenuButton(sender); });
        buttonsBoard->addChild(b);
    };

    MRButton* classic = makeButton("MainMenuButtonBlue.png", "Classic", 30);
    MRButton* gold = makeButton("MainMenuButtonGold.png", "Gold", 30);
    MRButton* rate = makeButton("MainMenuHorizontaWhiteBtn.png", "Rate", 30);
    MRButton* share = makeButton("MainMenuHorizontaWhiteBtn.png", "Share", 30);
    if (!classic || !gold || !rate || !share) return;

    classic->setAnchorPoint(Vec2(0, 1));
    classic->setPosition(m, board.height - m);
    classic->getLabel()->setAnchorPoint(Vec2(0.5f, 0.25f));
    bind(classic, kClassicTag);

    gold->setAnchorPoint(Vec2(1, 1));
    gold->setPosition(board.width - m, board.height - m);
    gold->getLabel()->setAnchorPoint(Vec2(0.5f, 0.25f));
    // Dark on the gold picture (6.6:1); white there read 2.3:1.
    gold->getLabel()->setColor(Color3B(40, 37, 35));
    bind(gold, kGoldTag);

    rate->setAnchorPoint(Vec2(0.5f, 0));
    rate->setPosition(board.width / 2, m);
    rate->getLabel()->setColor(kWhiteButtonLabelColor);
    bind(rate, kRateTag);

    share->setAnchorPoint(Vec2(0.5f, 0));
    share->setPosition(board.width / 2, 1.5f * m + share->getContentSize().height);
    share->getLabel()->setColor(kWhiteButtonLabelColor);
    bind(share, kShareTag);

    // The board is sized from the play button's picture, so the four buttons
    // keep their proportions on every size class.
    const Size play = getPlayButton() ? getPlayButton()->getContentSize() : Size();
    if (play.width <= 0 || play.height <= 0) return;
    const float sx = s.width * 0.65f / play.width;
    buttonsBoard->setScaleX(sx);
    const float sy = board.width * sx * 1.2f / play.height;
    buttonsBoard->setScaleY(sy);
    addDailyButton();
    // A button's touch area follows the board's scale by itself. Rate and
    // Share get no grown area: Share's would reach over Rate, into the gap
    // under Classic and Gold and past the panel's sides.
}

void MainMenuCenterView::addDailyButton() {
    if (dailyButton || !buttonsBoard) return;
    dailyButton = makeButton("orangeButton.png", "Daily", 35);
    if (!dailyButton) return;
    dailyButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    placeDailyButton();
    dailyButton->setTag(kDailyTag);
    dailyButton->setTouchDownCallback([this](Ref* sender) { didSelectedMenuButton(sender); });
    addChild(dailyButton);
}

void MainMenuCenterView::placeDailyButton() {
    if (!dailyButton || !buttonsBoard) return;
    // Above the board: below it sit the progress lines, which leave no room
    // on a tablet's frame. The lower third of the band above stays free
    // for the menu's notice line.
    const float boardTop = buttonsBoard->getBoundingBox().getMaxY();
    const float band = std::max(0.0f, getContentSize().height - boardTop);
    dailyButton->setScale(1);
    const Size own = dailyButton->getContentSize();
    const float room = kDailyShare * band;
    if (own.height > room && own.height > 0) dailyButton->setScale(room / own.height);
    dailyButton->setPosition(getContentSize().width / 2, boardTop + 0.62f * band);
}
