#include "Widgets/AletView.h"

#include "Services/MRSpaceDirector.h"
#include "Widgets/KeepAlive.h"
#include "Widgets/LabelFit.h"
#include "Widgets/PlainRect.h"
#include "actions/Action.h"
#include "scene/Director.h"

using namespace engine;

namespace {
const char* kHamburg = "fonts/hamburg-demibold.ttf";
const char* kKalinga = "fonts/kalinga_2.ttf";
constexpr float kOfferButtonFont = 25;
constexpr Color3B kDarkening(43, 41, 41);
constexpr Color3B kPanelGrey(159, 155, 151);
constexpr Color3B kBandGrey(179, 175, 171);
constexpr Color3B kOrange(249, 160, 65);
constexpr Color3B kNoticeRed(255, 96, 80);

enum AlertTitle { kWinTitle, kCenterTitle };

MRButton* makeButton(const char* picture, const std::string& text, float fontSize) {
    MRButton* b = MRButton::createWithImage(picture);
    if (!b) return nullptr;
    b->setLabelSize(25);
    b->setLabelString(text);
    b->setTTFFont(kHamburg, fontSize);
    return b;
}
}  // namespace

AletView::AletView() {
    gesture = std::make_unique<MRGesture>(this);
    gesture->setBeginCallback([this](Touch* t, Event* e) { return onTouchBegan(t, e); });
    gesture->setTouchDownCallback([this](Vec2) { didTouchDownOnView(); });
}

AletView::~AletView() = default;

bool AletView::init() {
    if (!Sprite::init()) return false;
    setColor(kDarkening);
    setOpacity(kDarkOpacity);
    return true;
}

AletView* AletView::createWitRectAndType(const Rect& rect, int type) {
    std::unique_ptr<AletView> alert(new AletView());
    if (!alert->init()) return nullptr;
    alert->setTextureRect(rect);
    alert->addChild(alert->getCenterView());
    alert->selfFadeIn();
    if (!alert->setUpType(type)) return nullptr;
    alert->autorelease();
    return alert.release();
}

AletView* AletView::createWitRect(const Rect& rect) {
    std::unique_ptr<AletView> alert(new AletView());
    if (!alert->init()) return nullptr;
    alert->setTextureRect(rect);
    Sprite* panel = alert->getCenterView();
    alert->addChild(panel);
    panel->addChild(alert->getLefButton());
    panel->addChild(alert->getRightButton());
    alert->autorelease();
    return alert.release();
}

void AletView::setScoreLine(const std::string& text) {
    if (!scoreLabel) {
        scoreLabel = Label::createWithTTF(text, kHamburg, spaceDirector->getScaledFontSize(36));
        scoreLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        getCenterView()->addChild(scoreLabel.get());
    }
    scoreLabel->setString(text);
    fitLabel(scoreLabel.get(), 1, getBoundingBox().size.width * 0.9f);
    // Just above the panel, on the darkened screen: the panel's own room is
    // the title's and the band's, and offers hang below it.
    const float height = scoreLabel->getBoundingBox().size.height;
    scoreLabel->setPosition(getBoundingBox().size.width / 2, panelHeight() + height * 0.75f);
}

void AletView::setNoticeLine(const std::string& text) {
    if (!noticeLabel) {
        noticeLabel = Label::createWithTTF(text, kHamburg, spaceDirector->getScaledFontSize(30));
        noticeLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        noticeLabel->setColor(kNoticeRed);
        // Red on the dimmed tiles reads badly: a dark band behind the line.
        noticeBand = createPlainRect(Size(1, 1), kDarkening);
        noticeBand->setAnchorPoint(Vec2(0.5f, 0.5f));
        getCenterView()->addChild(noticeBand.get());
        getCenterView()->addChild(noticeLabel.get());
    }
    noticeLabel->setString(text);
    fitLabel(noticeLabel.get(), 1, getBoundingBox().size.width * 0.9f);
    // Above the score line, where the eye goes first after the win.
    const float height = noticeLabel->getBoundingBox().size.height;
    const float below = scoreLabel ? scoreLabel->getPositionY() + scoreLabel->getBoundingBox().size.height * 0.75f
                                   : panelHeight();
    noticeLabel->setPosition(getBoundingBox().size.width / 2, below + height * 0.7f);
    noticeBand->setTextureRect(Rect(0, 0, noticeLabel->getBoundingBox().size.width + height, height * 1.15f));
    noticeBand->setPosition(noticeLabel->getPosition());
}

float AletView::panelHeight() const { return getBoundingBox().size.height * 0.2f; }

void AletView::placeTitle(Label* title) {
    title->setPosition(getBoundingBox().size.width / 2, 0.55f * panelHeight());
}

// One alert type: which parts it shows, their texts, and the offer bands
// below the panel when it carries an offer. A null text leaves its part out.
struct AletView::AlertRow {
    int type;
    AlertTitle title;
    const char* titleText;
    const char* bandText = nullptr;  // a line of text on the bottom band
    bool menuButton = false;
    const char* rightButtonText = nullptr;
    bool rightButtonCentred = false;
    const char* offerText = nullptr;
    const char* offerButtonText = nullptr;
    float offerButtonFont = 0;
    Color3B offerBandColor{};
    Color3B offerButtonBandColor{};
    bool slideIn = true;
};

const AletView::AlertRow* AletView::findRow(int type) {
    // clang-format off
    static constexpr AlertRow kRows[] = {
        {.type = ALERT_LEVEL_COMPLETED, .title = kWinTitle, .titleText = "Level Completed", .menuButton = true,
         .rightButtonText = "Next Level"},
        // The creator sets both texts and adds the buttons.
        {.type = ALERT_CHAPTER_LOCKED, .title = kCenterTitle, .titleText = "Chapter is locked", .bandText = "Center"},
        {.type = ALERT_WELL_DONE, .title = kCenterTitle, .titleText = "Well done!", .rightButtonText = "Continue",
         .rightButtonCentred = true},
        {.type = ALERT_TUTORIAL_COMPLETED, .title = kCenterTitle, .titleText = "Tutorial completed!",
         .rightButtonText = "Continue", .rightButtonCentred = true},
        // Shown at once: only the darkening fades in.
        {.type = ALERT_GAME_PAUSED, .title = kCenterTitle, .titleText = "Game is Paused", .menuButton = true,
         .rightButtonText = "Continue", .slideIn = false},
        {.type = ALERT_GOLD_MODE_OFFER, .title = kWinTitle, .titleText = "Level Completed", .menuButton = true,
         .rightButtonText = "Next Level", .offerText = "Too easy?", .offerButtonText = "Play Gold mode",
         .offerButtonFont = kOfferButtonFont, .offerBandColor = kOrange, .offerButtonBandColor = kBandGrey},
        {.type = ALERT_RATE_OFFER, .title = kWinTitle, .titleText = "Level Completed", .menuButton = true,
         .rightButtonText = "Next Level", .offerText = "Like the game?", .offerButtonText = "Rate",
         .offerButtonFont = 35, .offerBandColor = kOrange, .offerButtonBandColor = kBandGrey},
    };
    // clang-format on
    for (const AlertRow& row : kRows)
        if (row.type == type) return &row;
    return nullptr;
}

bool AletView::setUpType(int type) {
    const AlertRow* row = findRow(type);
    // The bare alert: darkened screen and an empty panel, faded in.
    if (!row) return true;
    Sprite* panel = getCenterView();
    Sprite* band = getCenterBottomView();
    // The win title sits above the band, the other titles beneath it.
    Label* title = row->title == kWinTitle ? getRightLabel() : getCenterLabel();
    if (row->title == kWinTitle) {
        panel->addChild(band);
        panel->addChild(title);
        title->setAnchorPoint(Vec2(0.5f, 0.2f));
    } else {
        panel->addChild(title);
        panel->addChild(band);
        title->setScale(0.9f);
    }
    placeTitle(title);
    title->setString(row->titleText);
    if (row->bandText) {
        Label* text = getCenterBottomLabel();
        text->setString(row->bandText);
        text->setPosition(getBoundingBox().size.width / 2, band->getContentSize().height / 2);
        band->addChild(text);
    }
    if (row->menuButton) panel->addChild(getLefButton());
    if (row->rightButtonText) {
        MRButton* right = getRightButton();
        panel->addChild(right);
        right->setLabelString(row->rightButtonText);
        if (row->rightButtonCentred) {
            right->setPositionX(getBoundingBox().size.width / 2);
            right->setAnchorPoint(Vec2(0.5f, 0.5f));
        }
    }
    if (row->offerText) addOfferBands(*row);
    if (row->slideIn) scaleInAction();
    return true;
}

void AletView::addOfferBands(const AlertRow& row) {
    Sprite* panel = getCenterView();
    offerBand = createPlainRect(getCenterBottomView()->getContentSize(), row.offerBandColor);
    offerBand->setAnchorPoint(Vec2(0, 1.45f));
    offerBand->setPosition(0, 0);
    panel->addChild(offerBand);
    offerButtonBand = createPlainRect(offerBand->getContentSize(), row.offerButtonBandColor);
    offerButtonBand->setAnchorPoint(Vec2(0, 1));
    offerButtonBand->setPosition(0, 0);
    offerBand->addChild(offerButtonBand);
    offerLabel = Label::createWithTTF(row.offerText, kHamburg, spaceDirector->getScaledFontSize(55));
    Size ob = offerBand->getContentSize();
    offerLabel->setPosition(ob.width / 2, ob.height / 2);
    offerLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    offerBand->addChild(offerLabel);
    MRButton* offer = getPlayHardModeButton();
    Size bb = offerButtonBand->getContentSize();
    offer->setPosition(bb.width / 2, bb.height / 2);
    offerButtonBand->addChild(offer);
    offer->setLabelString(row.offerButtonText);
    if (row.offerButtonFont != kOfferButtonFont) offer->setTTFFont(kHamburg, row.offerButtonFont);
    // Lifts the panel so the bands below it stay on screen.
    panel->setAnchorPoint(Vec2(0.5f, 0.05f));
}

Sprite* AletView::getCenterView() {
    if (!centerView) {
        Size s = getBoundingBox().size;
        centerView = createPlainRect(Size(s.width, s.height * 0.2f), kPanelGrey);
        centerView->setPosition(s.width / 2, s.height / 2);
    }
    return centerView.get();
}

Sprite* AletView::getCenterBottomView() {
    if (!centerBottomView) {
        Size s = getBoundingBox().size;
        centerBottomView = createPlainRect(Size(s.width, s.height * 0.075f), kBandGrey);
        centerBottomView->setAnchorPoint(Vec2(0, 0));
        centerBottomView->setPosition(0, 0);
    }
    return centerBottomView.get();
}

MRButton* AletView::getLefButton() {
    if (!leftButton) {
        leftButton = makeButton("MainMenuButton.png", "Menu", 35);
        leftButton->setAnchorPoint(Vec2(-0.25f, 0.5f));
        leftButton->setPosition(0, getCenterBottomView()->getContentSize().height / 2);
    }
    return leftButton.get();
}

MRButton* AletView::getRightButton() {
    if (!rightButton) {
        rightButton = makeButton("orangeButton.png", "Next Level", 35);
        rightButton->setAnchorPoint(Vec2(1.25f, 0.5f));
        Size band = getCenterBottomView()->getContentSize();
        rightButton->setPosition(band.width, band.height / 2);
    }
    return rightButton.get();
}

MRButton* AletView::getDefaultButton() const {
    return rightButton && rightButton->getParent() ? rightButton.get() : nullptr;
}

MRButton* AletView::getPlayHardModeButton() {
    if (!playHardModeButton) {
        playHardModeButton = makeButton("orangeButton.png", "Play Gold mode", kOfferButtonFont);
        playHardModeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        playHardModeButton->setPosition(0, getBoundingBox().size.height / 2);
    }
    return playHardModeButton.get();
}

Label* AletView::getRightLabel() {
    if (!rightLabel) {
        rightLabel = Label::createWithTTF("Level Completed", kHamburg, spaceDirector->getScaledFontSize(70));
        rightLabel->setAnchorPoint(Vec2(1.125f, 0.4f));
    }
    return rightLabel.get();
}

Label* AletView::getCenterLabel() {
    if (!centerLabel) {
        centerLabel =
            Label::createWithTTF("Chapter is locked", kHamburg, spaceDirector->getScaledFontSize(80));
        centerLabel->setAnchorPoint(Vec2(0.5f, 0.2f));
    }
    return centerLabel.get();
}

Label* AletView::getCenterBottomLabel() {
    if (!centerBottomLabel) {
        centerBottomLabel = Label::createWithTTF("Center", kKalinga, spaceDirector->getScaledFontSize(50));
        centerBottomLabel->setAnchorPoint(Vec2(0.5f, 0.6f));
    }
    return centerBottomLabel.get();
}

Label* AletView::getLeftLabel() {
    if (!leftLabel) {
        leftLabel = Label::createWithTTF("Level", kKalinga, spaceDirector->getScaledFontSize(80));
        leftLabel->setAnchorPoint(Vec2(-0.2f, 0.5f));
    }
    return leftLabel.get();
}

void AletView::addLowerButton(const std::string& text, MRButton::Callback callback) {
    MRButton* button = MRButton::createWithImage("MainMenuButton.png");
    if (!button) return;
    button->setAnchorPoint(Vec2(0.5f, 1));
    button->setLabelString(text);
    button->setTouchDownCallback(std::move(callback));
    button->setTTFFont(kHamburg, 37);
    Sprite* panel = getCenterView();
    panel->addChild(button);
    lowerButtons.emplace_back(button);

    float total = 0;
    for (auto& b : lowerButtons) total += b->getContentSize().width;
    const float gap = (panel->getContentSize().width - total) / static_cast<float>(lowerButtons.size() + 1);
    const float P = panelHeight();
    float x = 0;
    for (auto& b : lowerButtons) {
        const float w = b->getContentSize().width;
        x += gap;
        b->setPosition(x + w / 2, P / 3);
        x += w;
    }
}

void AletView::selfFadeIn() {
    setOpacity(0);
    runAction(FadeTo::create(kFadeDuration, kDarkOpacity));
}

void AletView::scaleInAction() {
    Sprite* panel = getCenterView();
    Size s = getBoundingBox().size;
    panel->setPosition(s.width / 2, -panel->getContentSize().height);
    panel->runAction(EaseElasticInOut::create(MoveTo::create(kSlideDuration, Vec2(s.width / 2, s.height / 2)),
                                              kSlidePeriod));
}

void AletView::selfDestruct() {
    stopAllActions();
    removeFromParentAndCleanup(true);
}

void AletView::didTouchDownOnView() {
    if (!dismissOnTap || !Director::getInstance()->getEventDispatcher()->activating(this)) return;
    // Removal may free the alert and its recognizer, which is still calling us.
    keepUntilFrameEnds(this);
    selfDestruct();
}

bool AletView::onTouchBegan(Touch*, Event*) { return true; }
