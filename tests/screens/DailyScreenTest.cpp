// The day's puzzles and received levels on screen: Daily from the main menu
// makes today's puzzle on the Background pool and plays it with its par; a
// win goes to the day's results and the screen shows them; Share level in
// the pause alert hands the host the level's link and code; a received code
// is proven after it opens, refused with its one line when it cannot be
// won, and a code that holds nothing leaves its line on the main menu.
#include "Data/DailyResults.h"
#include "Menus/DailyPage.h"
#include "Menus/ReceivedLevel.h"
#include "MenusFixture.h"
#include "Play/LevelScene.h"
#include "Services/GameConfig.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"
#include "code/LevelCode.h"
#include "record/SettingsKeys.h"
#include "services/Background.h"

using namespace engine;

namespace {

class DailyScreenTest : public menus_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(openMainMenu(), nullptr);
        SharedData::getInstance()->today = kDay;
    }
    // Lets a job of the Background pool answer.
    void settle() {
        Background::getInstance()->waitUntilIdle();
        harness->frame();
        harness->frame();
    }
    // The alert's button of that label under its panel, null when none.
    static MRButton* buttonLabelled(AletView* alert, const char* text) {
        for (Node* n : alert->getCenterView()->getChildren())
            if (auto* b = dynamic_cast<MRButton*>(n);
                b && b->getLabel() && b->getLabel()->getString() == text)
                return b;
        return nullptr;
    }
    static constexpr int64_t kDay = 20822;  // 2027-01-04, a Monday
};

}  // namespace

TEST_F(DailyScreenTest, DailyMakesTodaysPuzzleOffTheFrameAndAWinGoesToTheDaysResults) {
    tapNode(top<MainMenuPage>()->getCenterView()->getDailyButton());
    DailyPage* daily = top<DailyPage>();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->getResultLabel(GAME_MODE_GOLD)->getString(), "New today");
    tapNode(daily->getPlayButton(GAME_MODE_GOLD));
    // Made on the pool: the screen says so until the puzzle is there, and a
    // second tap meanwhile makes nothing more.
    EXPECT_EQ(top<DailyPage>(), daily);
    EXPECT_TRUE(daily->isMaking());
    EXPECT_EQ(daily->getResultLabel(GAME_MODE_GOLD)->getString(), "Making the puzzle...");
    tapNode(daily->getPlayButton(GAME_MODE_CLASSIC));
    settle();
    LevelScene* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen, daily->getOpenedScreen());
    const puzzle::gen::DailyPuzzle made = puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Gold, kDay);
    EXPECT_EQ(screen->getGameMode(), GAME_MODE_GOLD);
    EXPECT_EQ(screen->getHeader()->getLeftTitleLabel()->getString(), "Daily 2027-01-04");
    EXPECT_EQ(screen->getCounterText(), "Moves 0 / Best " + std::to_string(made.level.par));
    EXPECT_EQ(screen->levelCode(), made.code);
    EXPECT_TRUE(DailyResults::load().result(kDay, GAME_MODE_GOLD).played);
    EXPECT_FALSE(DailyResults::load().result(kDay, GAME_MODE_GOLD).won);

    // Won in par without a hint: perfect, stored, a streak of one; no
    // catalogue progress and no Next Level. On the way, nothing is kept as
    // a level in progress: the day's puzzle is no catalogue level.
    EXPECT_FALSE(screen->getKeepsProgress());
    for (const char c : made.level.solution) {
        screen->swipe(static_cast<direction>(puzzle::dirFromLetter(c)));
        screen->getGameLogic()->finishMove();
        harness->frame();
        EXPECT_EQ(settings()->getStringForKey(SettingsKeys::keptLevels_mode2), "");
    }
    harness->advance(2.0);
    ASSERT_NE(screen->getWinAlert(), nullptr);
    EXPECT_FALSE(screen->getWinAlert()->getRightButton()->isVisible());
    const DailyResults after = DailyResults::load();
    EXPECT_EQ(after.result(kDay, GAME_MODE_GOLD), (DailyResult{true, true, true, made.level.par}));
    EXPECT_EQ(after.currentStreak(kDay), 1);
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpass_mode2), "");

    // Menu goes back to the screen that opened the puzzle.
    tapNode(screen->getWinAlert()->getLefButton());
    harness->frame();
    ASSERT_EQ(top<DailyPage>(), daily);
    EXPECT_EQ(daily->getResultLabel(GAME_MODE_GOLD)->getString(),
              "Perfect! " + std::to_string(made.level.par) + " moves");
    EXPECT_EQ(daily->getStreakLabel()->getString(), "Streak 1   Best 1");
    // Today is the last of the 30 days: its gold half coloured as perfect.
    const auto& halves = daily->getDayHalves();
    ASSERT_EQ(halves.size(), 60u);
    EXPECT_EQ(halves[59]->getColor(), DailyPage::kGoldPerfect);
    EXPECT_EQ(halves[58]->getColor(), DailyPage::kUnplayed);
    EXPECT_EQ(halves[57]->getColor(), DailyPage::kUnplayed);
}

TEST_F(DailyScreenTest, ShareLevelInThePauseAlertHandsTheHostTheLinkAndTheCode) {
    GameConfig::get().shareLink = "https://example.org/q";
    harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal",
                                   NativeHelper::kStringArg, nullptr);
    const std::string code =
        puzzle::code::encode(puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Classic, kDay).level, false);
    ASSERT_TRUE(openReceivedCode(code));
    harness->frame();
    LevelScene* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    settle();  // proven: Keep level is offered too
    screen->onKeyReleased(KeyCode::BACK, nullptr);
    AletView* pause = screen->getPauseAlert();
    ASSERT_NE(pause, nullptr);
    MRButton* share = buttonLabelled(pause, LevelScene::kShareLevelText);
    ASSERT_NE(share, nullptr);
    // Menu, Continue, How to Play, Share level and Keep level: each inside
    // the frame, none over another.
    harness->frame();
    std::vector<MRButton*> buttons{pause->getLefButton(), pause->getRightButton(), share,
                                   buttonLabelled(pause, LevelScene::kKeepLevelText)};
    for (Node* n : pause->getCenterView()->getChildren())
        if (auto* rules = dynamic_cast<MRButton*>(n->getChildByTag(LevelScene::kPauseRulesTag)))
            buttons.push_back(rules);
    ASSERT_EQ(buttons.size(), 5u);
    const Size frame = director()->getVisibleSize();
    for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_NE(buttons[i], nullptr) << i;
        const Rect r = worldRect(buttons[i]);
        EXPECT_GE(r.getMinX(), 0) << i;
        EXPECT_GE(r.getMinY(), 0) << i;
        EXPECT_LE(r.getMaxX(), frame.width) << i;
        EXPECT_LE(r.getMaxY(), frame.height) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(r.intersectsRect(worldRect(buttons[j]))) << i << " over " << j;
    }
    tapNode(share);
    ASSERT_EQ(harness->hostCalls().size(), 1u);
    EXPECT_EQ(harness->hostCalls()[0].method, "shareUniversal");
    EXPECT_EQ(harness->hostCalls()[0].args,
              std::vector<std::string>{"Play this Quenbo level: https://example.org/q#play=" + code +
                                       " (level code " + code + ")"});
}

TEST_F(DailyScreenTest, AReceivedCodeIsProvenAfterItOpensOrRefusedWithItsLine) {
    // Proven: Best P once the answer is in.
    const puzzle::gen::DailyPuzzle made = puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Classic, kDay);
    ASSERT_TRUE(openReceivedCode(made.code));
    harness->frame();
    LevelScene* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getHeader()->getLeftTitleLabel()->getString(), kReceivedTitle);
    settle();
    EXPECT_EQ(screen->getCounterText(), "Moves 0 / Best " + std::to_string(made.level.par));
    EXPECT_FALSE(screen->isRefused());
    director()->popScene();
    harness->frame();

    // Decodes, but no move wins it: the line, no hint, nothing to keep.
    puzzle::LevelLayout won;
    won.side = 3;
    won.start = 4;
    for (int i = 0; i < 9; ++i) won.value[static_cast<size_t>(i)] = 3;
    ASSERT_TRUE(openReceivedCode(puzzle::code::encode(won, false)));
    harness->frame();
    screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    settle();
    EXPECT_TRUE(screen->isRefused());
    EXPECT_TRUE(screen->getHintLine()->isVisible());
    EXPECT_EQ(screen->getHintLine()->getString(), puzzle::code::kNotALevel);
    EXPECT_FALSE(screen->getHintButton()->isVisible());
    EXPECT_FALSE(screen->keepLevelAction());
    EXPECT_EQ(screen->getCounterText(), "Moves 0");
    // Nor is it handed on: the pause alert offers no Share level.
    screen->onKeyReleased(KeyCode::BACK, nullptr);
    ASSERT_NE(screen->getPauseAlert(), nullptr);
    EXPECT_EQ(buttonLabelled(screen->getPauseAlert(), LevelScene::kShareLevelText), nullptr);
    director()->popScene();
    harness->frame();

    // Holds nothing: no screen, the menu's line, nothing stored.
    EXPECT_FALSE(openReceivedCode("B0000000"));
    harness->frame();
    MainMenuPage* menu = top<MainMenuPage>();
    ASSERT_NE(menu, nullptr);
    director()->pushScene(DailyPage::createScene());
    harness->frame();
    director()->popScene();
    harness->frame();
    ASSERT_NE(menu->getNoticeLine(), nullptr);
    EXPECT_EQ(menu->getNoticeLine()->getString(), puzzle::code::kNotALevel);
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::composedLevels), "");
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::composedLevelsMode2), "");
}
