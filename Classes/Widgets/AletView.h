#pragma once
// The game's modal dialog: darkens the screen and slides up a panel with a
// title, an optional text band and up to three buttons.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Services/MRSpaceDirector.h"
#include "Widgets/MRButton.h"
#include "Widgets/MRGesture.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

enum ALERT_TYPES : int {
    ALERT_LEVEL_COMPLETED = 1,
    ALERT_CHAPTER_LOCKED = 2,
    ALERT_WELL_DONE = 3,
    ALERT_TUTORIAL_COMPLETED = 4,
    ALERT_GAME_PAUSED = 5,
    ALERT_GOLD_MODE_OFFER = 6,
    ALERT_RATE_OFFER = 7,
};

class AletView : public engine::Sprite {
public:
    static AletView* createWitRectAndType(const engine::Rect& rect, int type);
    static AletView* createWitRect(const engine::Rect& rect);

    AletView();
    ~AletView() override;
    bool init() override;

    void addLowerButton(const std::string& text, MRButton::Callback callback);
    // A line above the panel: the moves of the win.
    void setScoreLine(const std::string& text);
    engine::Label* getScoreLine() const { return scoreLabel.get(); }
    // A line above the score line: what went wrong with the win's save.
    // Set after the score line.
    void setNoticeLine(const std::string& text);
    engine::Label* getNoticeLine() const { return noticeLabel.get(); }

    engine::Sprite* getCenterView();
    engine::Sprite* getCenterBottomView();
    MRButton* getLefButton();
    MRButton* getRightButton();
    MRButton* getPlayHardModeButton();
    // The button Enter presses ("Next Level", "Continue"): the right button
    // when this type shows it, else null.
    MRButton* getDefaultButton() const;
    engine::Label* getCenterLabel();
    engine::Label* getCenterBottomLabel();
    engine::Label* getLeftLabel();
    engine::Label* getRightLabel();

    void selfFadeIn();
    void scaleInAction();
    void selfDestruct();
    void didTouchDownOnView();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    const std::vector<engine::RefPtr<MRButton>>& getLowerButtons() const { return lowerButtons; }
    // The offer types' bands, null for the other types.
    engine::Sprite* getOfferBand() const { return offerBand; }
    engine::Sprite* getOfferButtonBand() const { return offerButtonBand; }
    engine::Label* getOfferLabel() const { return offerLabel; }

    static constexpr uint8_t kDarkOpacity = 150;
    static constexpr float kFadeDuration = 0.15f;
    static constexpr float kSlideDuration = 0.8f;
    static constexpr float kSlidePeriod = 0.6f;

    bool dismissOnTap = false;

private:
    struct AlertRow;
    static const AlertRow* findRow(int type);
    bool setUpType(int type);
    void addOfferBands(const AlertRow& row);
    float panelHeight() const;
    void placeTitle(engine::Label* title);

    // Parts are held: some accessors build parts that a type never adds.
    engine::RefPtr<engine::Sprite> centerView;
    engine::RefPtr<engine::Sprite> centerBottomView;
    std::vector<engine::RefPtr<MRButton>> lowerButtons;
    engine::RefPtr<engine::Label> leftLabel;
    engine::RefPtr<engine::Label> rightLabel;
    engine::RefPtr<engine::Label> centerLabel;
    engine::RefPtr<engine::Label> centerBottomLabel;
    engine::RefPtr<engine::Label> scoreLabel;
    engine::RefPtr<engine::Label> noticeLabel;
    engine::RefPtr<engine::Sprite> noticeBand;  // dark behind the notice: it sits over the tiles
    engine::RefPtr<MRButton> leftButton;
    engine::RefPtr<MRButton> rightButton;
    engine::RefPtr<MRButton> playHardModeButton;
    std::unique_ptr<MRGesture> gesture;
    engine::Sprite* offerBand = nullptr;        // child of the panel
    engine::Sprite* offerButtonBand = nullptr;  // child of the offer band
    engine::Label* offerLabel = nullptr;        // child of the offer band

protected:
    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
