// Moves against par, perfect wins and hints on the play screens of both
// modes, and where the counter and the hint button sit.
#include <rapidjson/document.h>

#include "Data/LevelDataModel.h"
#include "PlayFixture.h"
#include "Widgets/LevelsMenuHeader.h"
#include "Widgets/MRButtonToggle.h"
#include "record/SettingsKeys.h"

using namespace engine;
using namespace screens_test;

namespace {

// Plays levels of both modes through the real screens and checks the move counter against par,
// what a perfect win stores, and what a hint shows. A hint is answered through Background, so each
// request is followed by a wait for idle and then by frames before the arrow or the hint line is
// read. ModeCase pairs a mode with its two settings keys, which lets one test body cover both
// modes. The dead-end cases push a handmade record, and the layout tests restart at several frame
// sizes and compare boxes in world coordinates.
struct ModeCase {
    GAME_MODE mode;
    const char* passKey;
    const char* perfectKey;
};

class HintScreenTest : public PlayTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // Asks for a hint and lets the answer arrive.
    void askHint(LevelScene* screen) {
        // The order matters: the tap puts the question, the wait lets the background work end, and
        // the frame gives the screen a turn to show the answer. Reading the arrow before that
        // frame could find none.
        tapNode(screen->getHintButton());
        Background::getInstance()->waitUntilIdle();
        harness->frame();
    }
    // Where the shown arrow points, from how it is turned.
    static direction arrowDirection(LevelScene* screen) {
        // A missing arrow and a hidden one both count as no hint, so callers need only compare
        // with DIRECTION_NONE.
        Sprite* arrow = screen->getHintArrow();
        if (!arrow || !arrow->isVisible()) return DIRECTION_NONE;
        // The angle is cut to a whole number and matched exactly: 0 is right, 180 left, -90 up,
        // and anything else reads as down. An arrow turned to 270 would therefore read as down,
        // although it looks the same as -90.
        const int r = static_cast<int>(arrow->getRotation());
        return r == 0 ? DIRECTION_RIGHT : r == 180 ? DIRECTION_LEFT : r == -90 ? DIRECTION_UP : DIRECTION_DOWN;
    }
    void move(LevelScene* screen, direction d) {
        // Until the move reports its step, at any frame rate.
        const int before = screen->getGameLogic()->stepCount;
        swipeDir(d);
        // The cap of 60 frames ends the wait for a swipe the board refuses. The helper then
        // returns without complaint, so the caller's own check of the counter or the arrow has to
        // catch it.
        for (int f = 0; f < 60 && screen->getGameLogic()->stepCount == before; ++f) harness->frame();
    }
    std::string counter(LevelScene* screen) { return screen->getMovesLabel()->getString(); }
};

}  // namespace

TEST_P(HintScreenTest, APerfectWinIsSavedBesideThePassAndTheAlertSaysSo) {
    LevelScene* screen = pushLevel(GetParam().mode, 0);
    // The par is dereferenced unchecked, so the level picked here must carry one. The dead-end
    // record further down shows that a level may have none.
    const int par = *screen->getLevelData()->getPar();
    EXPECT_EQ(counter(screen), "Moves 0 / Best " + std::to_string(par));
    solve(screen);
    waitForWinAlert();
    EXPECT_EQ(counter(screen), "Moves " + std::to_string(par) + " / Best " + std::to_string(par));
    EXPECT_TRUE(showsText(screen->getWinAlert(), "Perfect! " + std::to_string(par) + " moves"));
    EXPECT_TRUE(showsText(screen->getWinAlert(), "Level Completed"));
    EXPECT_TRUE(screen->getWonPerfectly());
    // Both keys hold level indexes as text, so a perfect win of the level at index 0 leaves "0"
    // under each.
    EXPECT_EQ(settings()->getStringForKey(GetParam().perfectKey), "0");
    EXPECT_EQ(settings()->getStringForKey(GetParam().passKey), "0");
    EXPECT_FALSE(screen->getHintButton()->isVisible());
}

// Plays a whole level on hints alone, asking again before each move. The win takes exactly par
// moves, yet the alert shows the plain counter and only the pass is stored.
TEST_P(HintScreenTest, FollowingTheHintWinsInParButIsNoPerfectWin) {
    LevelScene* screen = pushLevel(GetParam().mode, 40);
    const int par = *screen->getLevelData()->getPar();
    // A step away and back first: the hint is from where the player is.
    const direction first = directionOf(solutionOf(screen->getLevelData())[0]);
    move(screen, first);
    EXPECT_EQ(counter(screen), "Moves 1 / Best " + std::to_string(par));
    screen->doUndo();
    // The undo animates a move of its own; the pause lets it finish before the counter is read and
    // the first hint is asked for.
    harness->advance(0.2);
    EXPECT_EQ(counter(screen), "Moves 0 / Best " + std::to_string(par));
    int moves = 0;
    // The bound keeps hints that lead nowhere from looping for good. With a par of 5 the loop ends
    // after 7 moves at the latest, and the comparison with par below then fails.
    while (!screen->getGameLogic()->didwin() && moves < par + 2) {
        askHint(screen);
        const direction d = arrowDirection(screen);
        // This has to stop the test, because without a direction the next move would have nothing
        // to play.
        ASSERT_NE(d, DIRECTION_NONE) << "no arrow after " << moves << " moves";
        move(screen, d);
        ++moves;
        EXPECT_EQ(screen->getHintArrow(), nullptr) << "the arrow outlived its position";
    }
    EXPECT_EQ(moves, par);
    waitForWinAlert();
    EXPECT_TRUE(screen->getHintUsed());
    EXPECT_TRUE(showsText(screen->getWinAlert(), "Moves " + std::to_string(par) + " / Best " + std::to_string(par)))
        << ::testing::PrintToString(textsOf(screen->getWinAlert()));
    // Index 40 goes under the pass key and nothing under the perfect key: the used hint decides
    // this, not the number of moves.
    EXPECT_EQ(settings()->getStringForKey(GetParam().perfectKey), "");
    EXPECT_EQ(settings()->getStringForKey(GetParam().passKey), "40");
}

TEST_P(HintScreenTest, AHintAskedWhileAMoveRunsIsForTheBoardAfterIt) {
    LevelScene* screen = pushLevel(GetParam().mode, 0);
    const direction first = directionOf(solutionOf(screen->getLevelData())[0]);
    swipeDir(first);
    // Guards the setup. No frame has run since the swipe, so the move must still be under way;
    // otherwise the checks below would not be about a hint asked in mid-move.
    ASSERT_TRUE(screen->getGameLogic()->isBusy());
    EXPECT_TRUE(screen->getHintButton()->isActive());
    // H lands the move first, then asks from where it left the marker.
    harness->keyPress(KeyCode::H);
    EXPECT_FALSE(screen->getGameLogic()->isBusy());
    EXPECT_EQ(screen->getGameLogic()->stepCount, 1);
    // The question is still open here: the screen counts as waiting and the button takes no second
    // tap until the answer has been delivered.
    EXPECT_TRUE(screen->isHintWaiting());
    EXPECT_FALSE(screen->getHintButton()->isActive());  // one question at a time
    Background::getInstance()->waitUntilIdle();
    harness->frame();
    EXPECT_TRUE(screen->getHintUsed());
    EXPECT_NE(arrowDirection(screen), DIRECTION_NONE);
    // The hint has no sprite of its own. It borrows the tutorial arrow of the active tile, so it
    // sits on the tile the player is about to move.
    EXPECT_EQ(screen->getHintArrow(), screen->getGameBoard()->getActiveTile()->getTutorialArrow());
    // An undo takes the arrow away; while its move runs the button still
    // takes a tap, and answers for the board the undo leaves.
    screen->doUndo();
    EXPECT_EQ(screen->getHintArrow(), nullptr);
    ASSERT_TRUE(screen->getGameLogic()->isBusy());
    EXPECT_TRUE(screen->getHintButton()->isActive());
    askHint(screen);
    // The undo leaves the start position, so the arrow must agree with the first step of the
    // level's stored solution. An answer for the board before the undo could point elsewhere.
    EXPECT_EQ(arrowDirection(screen), first);
}

// The name goes by position, 0 for classic and anything else for gold. A third case would be named
// gold as well, and GoogleTest refuses duplicate names, so extend the lambda together with the
// list.
INSTANTIATE_TEST_SUITE_P(BothModes, HintScreenTest,
                         ::testing::Values(ModeCase{GAME_MODE_CLASSIC, SettingsKeys::lpass.name,
                                                    SettingsKeys::lpar.name},
                                           ModeCase{GAME_MODE_GOLD, SettingsKeys::lpass_mode2.name,
                                                    SettingsKeys::lpar_mode2.name}),
                         [](const auto& info) { return std::string(info.index ? "gold" : "classic"); });

// Not parameterised, since the dead end comes from tiles turning gold and is played on the gold
// screen only.
class HintDeadEndTest : public PlayTest {};

TEST_F(HintDeadEndTest, GoldThatCutsTheMarkerOffSaysSoAndPointsAtUndo) {
    runMenuStack();
    // The light 3 and the dark 3 beside the marker turn gold at once: it can
    // never move.
    rapidjson::Document doc;
    // Nine cells, with the marker on the first. Its two neighbours, at positions 1 and 3 of the
    // list, are the 3 and the "b3". No par is given, which is why the counter below has no Best
    // part.
    doc.Parse(R"({"number":1,"contents":[1,3,5,"b3",5,5,5,5,5],"initialSelected":{"x":0,"y":0}})");
    // The handmade record is in no catalogue, so the scene is built and pushed directly instead of
    // through pushLevel. The record's ownership passes to the scene factory with the unique_ptr.
    director()->pushScene(LevelMode2Scene::LevelSceneWithData(std::make_unique<LevelDataModel>(doc)));
    harness->frame();
    auto* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getMovesLabel()->getString(), "Moves 0");  // a record without par
    tapNode(screen->getHintButton());
    Background::getInstance()->waitUntilIdle();
    harness->frame();
    EXPECT_TRUE(screen->getHintLine()->isVisible());
    EXPECT_EQ(screen->getHintLine()->getString(), "No way to win from here: Undo");
    EXPECT_EQ(screen->getHintArrow(), nullptr);
    MRButton* undo = screen->getCenterView()->getTopView()->getUndoButton();
    harness->advance(0.2);
    // The scale is sampled 0.2 s on, at a point where the nod holds the button above 1. A change
    // to the nod's timing may need another moment here.
    EXPECT_GT(undo->getScale(), 1.0f) << "Undo does not nod";
}

class HintLayoutTest : public PlayTest, public ::testing::WithParamInterface<Size> {};

TEST_P(HintLayoutTest, CounterAndHintOverlapNothingAndLeaveTheFooterFree) {
    reboot(GetParam(), false);
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        // Index 159 is the last level, and its title, "Level 10-16", is among the longest the
        // header has to fit.
        LevelScene* screen = pushLevel(mode, 159);
        // Turns a node's own rectangle into world coordinates, so that nodes with different
        // parents and scales can be compared directly.
        auto box = [](const Node* n) {
            const Size s = n->getContentSize();
            return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
        };
        auto* header = dynamic_cast<LevelsMenuHeader*>(screen->getHeader());
        ASSERT_NE(header, nullptr);
        LevelCenterViewTop* strip = screen->getCenterView()->getTopView();
        const std::vector<std::pair<const char*, const Node*>> parts = {
            {"back", screen->getPageBackButton()},     {"sound", header->getSoundsToggle()},
            {"title", header->getLeftTitleLabel()},    {"hint", screen->getHintButton()},
            {"restart", strip->getRestartButton()},    {"undo", strip->getUndoButton()},
            {"moves", screen->getMovesLabel()},        {"board", screen->getGameBoard()},
        };
        const Rect footer = box(screen->getFooter());
        const Size frame = director()->getVisibleSize();
        for (size_t i = 0; i < parts.size(); ++i) {
            const Rect a = box(parts[i].second);
            EXPECT_GE(a.getMinX(), 0) << parts[i].first;
            EXPECT_LE(a.getMaxX(), frame.width) << parts[i].first;
            // World y grows upwards, so staying clear of the footer means that a part's lower edge
            // is at or above the footer's upper edge.
            EXPECT_GE(a.getMinY(), footer.getMaxY()) << parts[i].first << " reaches into the footer";
            // Starting at i + 1 compares each pair once and no part with itself: 8 parts give 28
            // pairs.
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(a.intersectsRect(box(parts[j].second)))
                    << parts[i].first << " overlaps " << parts[j].first << " at " << frame.width << "x" << frame.height;
        }
        // The longest counter a level shows still fits between Restart and Undo.
        EXPECT_FALSE(box(screen->getMovesLabel()).intersectsRect(box(strip->getUndoButton())));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, HintLayoutTest,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(540, 1200), Size(768, 1024)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the size is written as whole numbers with an x, such as
                             // 540x960.
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

// Pictures to look at: a gold hint, a perfect win's alert and a dead end,
// at each frame.
TEST_P(HintLayoutTest, Pictures) {
    // The size is part of each picture's name, so the runs at different frames do not overwrite
    // each other.
    const std::string size = std::to_string(int(GetParam().width)) + "x" + std::to_string(int(GetParam().height));
    reboot(GetParam(), true);
    LevelScene* gold = pushLevel(GAME_MODE_GOLD, 150);
    tapNode(gold->getHintButton());
    Background::getInstance()->waitUntilIdle();
    harness->advance(0.3);
    ASSERT_NE(gold->getHintArrow(), nullptr);
    shot("hint_gold_" + size);

    LevelScene* classic = pushLevel(GAME_MODE_CLASSIC, 0);
    solve(classic);
    waitForWinAlert();
    // The win alert slides in. Its boxes are measured only after the slide's full duration, since
    // a panel still on its way would give positions the player never rests on.
    harness->advance(AletView::kSlideDuration);
    AletView* alert = classic->getWinAlert();
    ASSERT_NE(alert, nullptr);
    auto box = [](const Node* n) {
        const Size s = n->getContentSize();
        return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
    };
    const Rect line = box(alert->getScoreLine());
    EXPECT_FALSE(line.intersectsRect(box(alert->getRightLabel()))) << "the moves line overlaps the title";
    EXPECT_LE(line.getMaxY(), director()->getVisibleSize().height) << "the moves line leaves the screen";
    for (MRButton* b : {alert->getLefButton(), alert->getRightButton()})
        EXPECT_FALSE(line.intersectsRect(box(b))) << "the moves line overlaps a button";
    shot("hint_perfect_won_" + size);

    runMenuStack();
    rapidjson::Document doc;
    doc.Parse(R"({"number":1,"contents":[1,3,5,"b3",5,5,5,5,5],"initialSelected":{"x":0,"y":0}})");
    director()->pushScene(LevelMode2Scene::LevelSceneWithData(std::make_unique<LevelDataModel>(doc)));
    harness->frame();
    auto* stuck = top<LevelScene>();
    tapNode(stuck->getHintButton());
    Background::getInstance()->waitUntilIdle();
    harness->advance(0.3);
    // Stops before the shot if the line is missing, so no picture is filed as a dead end without
    // showing one.
    ASSERT_TRUE(stuck->getHintLine()->isVisible());
    shot("hint_dead_end_" + size);
}
