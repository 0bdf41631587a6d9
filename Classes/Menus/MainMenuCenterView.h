#pragma once
// The main menu's middle band: a board with the Classic, Gold, Rate and
// Share buttons, and Daily above it; a touched button reports its tag.
#include <functional>

#include "Widgets/CenterView.h"
#include "Widgets/MRButton.h"

class MainMenuCenterView : public CenterView {
public:
    using ButtonSelectedCallback = std::function<void(int tag)>;

    enum Tags : int { kClassicTag = 1, kGoldTag = 2, kRateTag = 3, kShareTag = 4, kDailyTag = 5 };

    static MainMenuCenterView* createWithRect(const engine::Rect& rect);

    void setButtonSelectedCallback(ButtonSelectedCallback cb) { buttonSelectedCallback = std::move(cb); }
    void didSelectedMenuButton(engine::Ref* sender);
    void addMainButtons();
    void addDailyButton();
    // Daily in the band above the board, at most kDailyShare of its height,
    // over its lower third (kNoticeShare), which is the notice line's.
    void placeDailyButton();
    static constexpr float kDailyShare = 0.5f;
    static constexpr float kNoticeShare = 0.3f;

    MRButton* getPlayButton();
    MRButton* getRateButton();
    MRButton* getShareButton();
    float getPlayButtonScale();
    engine::Size bottomButtonsSize();

    // The board sprite and its button of that tag (null before addMainButtons).
    engine::Sprite* getButtonsBoard() const { return buttonsBoard; }
    MRButton* getBoardButtonWithTag(int tag) const;
    // "Daily", above the board: the day's puzzles.
    MRButton* getDailyButton() const { return dailyButton; }

protected:
    // Only its sizes are used; never added to the tree.
    engine::RefPtr<MRButton> playButton;
    MRButton* rateButton = nullptr;   // child
    MRButton* shareButton = nullptr;  // child
    ButtonSelectedCallback buttonSelectedCallback;
    engine::Sprite* buttonsBoard = nullptr;  // child
    MRButton* dailyButton = nullptr;         // child
};
