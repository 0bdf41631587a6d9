// The classic rules played on a real board with touches and real time.
#include "../board/BoardTestKit.h"

namespace {

using boardtest::BoardStage;
using boardtest::level;
using boardtest::Step;

// Plays the classic rules on a whole board and checks what each move leaves behind. A test loads a
// level record into a BoardStage, attaches the rules with classic(), sends swipes by finger or by
// direct call, and lets frames pass before it reads values, marker, steps and sounds. That order
// matters because a move takes time: its value and its report arrive at different moments.
// Contents are listed from the top left while rows count from the bottom, so in kCounting the 1 is
// at tilePosition(2, 0) and the 7 at tilePosition(0, 0).
const std::vector<std::string> kCounting = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

// n frames of dt seconds each.
void run(BoardStage& s, int n, double dt = 0.01) {
    // Small equal frames let a test look just before and just after a moment: with the default dt,
    // 7 frames end at 0.07 s and 8 at 0.08 s.
    for (int i = 0; i < n; ++i) s.h().frame(dt);
}

TEST(ClassicRules, SwipeRaisesTheNeighbourAndMovesTheMarker) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));  // start in the centre (5)
    s.classic();
    ASSERT_EQ(s.activePos(), tilePosition(1, 1));
    s.fingerSwipe(DIRECTION_RIGHT);
    // Outlasts the 0.15 s move, so the checks below see its final state.
    s.h().advance(0.3);
    EXPECT_EQ(s.activePos(), tilePosition(1, 2));
    // Entering a tile raises it and leaving one changes nothing: the 6 becomes 7 beside the old 7,
    // and the 5 under the start stays.
    EXPECT_EQ(s.values(), (std::vector<int>{1, 2, 3, 4, 5, 7, 7, 8, 9}));
    EXPECT_EQ(s.board()->getActiveTileBorder()->getPosition(), s.tile(1, 2)->getPosition());
    EXPECT_EQ(s.steps, (std::vector<Step>{{1, DIRECTION_RIGHT}}));
    EXPECT_EQ(s.swipeSounds(), 1u);
    EXPECT_FALSE(s.tile(1, 1)->isActive());
}

TEST(ClassicRules, StepReportsCarryTheCountAndTheirOwnDirection) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    LevelLogic* logic = s.classic(false);
    // The path from the centre is (1, 2), (2, 2), (2, 1). Each move is finished before the next
    // swipe, so none of them is cut short here.
    for (direction d : {DIRECTION_RIGHT, DIRECTION_UP, DIRECTION_LEFT}) {
        s.fingerSwipe(d);
        s.h().advance(0.3);
    }
    EXPECT_EQ(s.steps, (std::vector<Step>{{1, DIRECTION_RIGHT}, {2, DIRECTION_UP}, {3, DIRECTION_LEFT}}));
    EXPECT_EQ(logic->stepCount, 3);
    EXPECT_EQ(s.activePos(), tilePosition(2, 1));
    EXPECT_EQ(s.swipeSounds(), 3u);
}

TEST(ClassicRules, ASwipeInTheBusyWindowLandsTheRunningMoveAndStartsItself) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    LevelLogic* logic = s.classic();
    s.startSwipe(DIRECTION_RIGHT);
    // The finger is still down: a swipe starts its move during the drag, not at the lift.
    EXPECT_TRUE(logic->isBusy());
    s.liftFinger();
    // Kept short because the touch calls take up time as well; together they must stay under the
    // 75 ms at which the raised value lands.
    s.h().advance(0.02);
    EXPECT_EQ(s.value(1, 2), 6);  // not landed yet
    // A second finger swipe about 0.07 s into the 0.15 s move: the first is
    // over at once, reported, and its value shown.
    s.startSwipe(DIRECTION_UP);
    EXPECT_EQ(s.steps, (std::vector<Step>{{1, DIRECTION_RIGHT}}));
    EXPECT_EQ(s.value(1, 2), 7);
    // A move that is cut short must not leave its number partly faded.
    EXPECT_EQ(s.tile(1, 2)->getValueLabel()->getOpacity(), 255);
    // The first move is over, so this is the second one keeping the rules busy.
    EXPECT_TRUE(logic->isBusy());
    s.liftFinger();
    // A swipe past the edge neither cuts the running move nor counts.
    s.startSwipe(DIRECTION_RIGHT);
    s.liftFinger();
    // Had the edge swipe cut the upward move, that move would have been reported here already and
    // the size would be 2.
    EXPECT_EQ(s.steps.size(), 1u);
    s.h().advance(0.2);
    EXPECT_FALSE(logic->isBusy());
    EXPECT_EQ(s.steps, (std::vector<Step>{{1, DIRECTION_RIGHT}, {2, DIRECTION_UP}}));
    EXPECT_EQ(s.activePos(), tilePosition(2, 2));
    EXPECT_EQ(s.value(2, 2), 4);
    // The first slide was interrupted, so this makes sure the marker ends exactly on the last tile
    // and not offset by the part it skipped.
    EXPECT_EQ(s.board()->getActiveTileBorder()->getPosition(), s.tile(2, 2)->getPosition());
    EXPECT_EQ(s.swipeSounds(), 2u);
}

TEST(ClassicRules, BusyEndsWhenTheMarkerArrives) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    LevelLogic* logic = s.classic();
    s.startSwipe(DIRECTION_RIGHT);
    // The checks sit one frame on either side of 0.15 s, so rounding in the summed frame times
    // can't decide the result. The step report comes with the arrival, not with the swipe.
    run(s, 14);  // 0.14 s
    EXPECT_TRUE(logic->isBusy());
    EXPECT_TRUE(s.steps.empty());
    run(s, 2);  // 0.16 s
    EXPECT_FALSE(logic->isBusy());
    EXPECT_EQ(s.steps.size(), 1u);
}

TEST(ClassicRules, RaisedValueLandsAt75Milliseconds) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    s.classic();
    int landed = 0;
    // Counts landings, so a value written twice would show even if the number itself came out
    // right.
    s.tile(1, 2)->setValueChangedCallback([&] { ++landed; });
    s.startSwipe(DIRECTION_RIGHT);
    run(s, 7);  // 0.07 s
    EXPECT_EQ(s.value(1, 2), 6);
    EXPECT_EQ(landed, 0);
    run(s, 1);  // 0.08 s
    EXPECT_EQ(s.value(1, 2), 7);
    EXPECT_EQ(landed, 1);
    // Runs past the end of the move: finishing it must not land the value a second time.
    run(s, 20);
    EXPECT_EQ(landed, 1);
}

TEST(ClassicRules, EdgeSwipeDoesNothing) {
    BoardStage s;
    s.load(level(kCounting, 2, 1));  // right column, middle row
    LevelLogic* logic = s.classic();
    const auto before = s.values();
    s.fingerSwipe(DIRECTION_RIGHT);
    // Read before any time passes: a refused swipe never starts a move, so the next swipe is not
    // held up.
    EXPECT_FALSE(logic->isBusy());
    s.h().advance(0.3);
    EXPECT_EQ(s.values(), before);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.swipeSounds(), 0u);
    EXPECT_EQ(s.activePos(), tilePosition(1, 2));
    // Values outside 1-4 name no neighbour either.
    logic->swipe(DIRECTION_NONE);
    logic->swipe(static_cast<direction>(9));
    s.h().advance(0.3);
    EXPECT_EQ(s.values(), before);
    EXPECT_EQ(s.swipeSounds(), 0u);
}

TEST(ClassicRules, UndoRestoresTheTileAndRemarksHighestWhenTheValueLands) {
    BoardStage s;
    // With equal values every tile is a highest one. Raising one to 2 leaves it as the only
    // highest, and undoing that makes all nine tie again.
    s.load(level({"1", "1", "1", "1", "1", "1", "1", "1", "1"}, 1, 1));
    LevelLogic* logic = s.classic();
    s.fingerSwipe(DIRECTION_RIGHT);
    s.h().advance(0.3);
    ASSERT_EQ(s.value(1, 2), 2);
    ASSERT_TRUE(s.tile(1, 2)->isHighest());
    ASSERT_FALSE(s.tile(0, 0)->isHighest());

    // The argument is the way the marker travels back, so a step to the right is undone with left.
    // The tile being left is the one that gets lowered.
    logic->undoSwipe(DIRECTION_LEFT);
    EXPECT_TRUE(logic->isBusy());
    // The active position changes at once; only the marker's slide and the lowered value take
    // time.
    EXPECT_EQ(s.activePos(), tilePosition(1, 1));
    run(s, 12);  // about 0.12 s: the marker is back, the value not yet lowered
    EXPECT_FALSE(logic->isBusy());
    EXPECT_EQ(s.value(1, 2), 2);
    // The marks follow the landed value: while the 2 still stands, the 1s are not highest.
    EXPECT_FALSE(s.tile(0, 0)->isHighest());
    run(s, 3);  // past 0.13 s
    EXPECT_EQ(s.value(1, 2), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(s.tile(r, c)->isHighest()) << r << "," << c;
    // Undo leaves the count alone, so a caller that wants it lowered has to do that itself.
    EXPECT_EQ(logic->stepCount, 1);
    EXPECT_EQ(s.steps.size(), 1u);  // an undo reports nothing
    EXPECT_EQ(s.swipeSounds(), 2u);
    EXPECT_EQ(s.board()->getActiveTileBorder()->getPosition(), s.tile(1, 1)->getPosition());
}

TEST(ClassicRules, UndoWithoutDirectionOrNeighbourDoesNothing) {
    BoardStage s;
    s.load(level(kCounting, 0, 1));  // left column
    LevelLogic* logic = s.classic();
    const auto before = s.values();
    logic->undoSwipe(DIRECTION_NONE);
    // Column 0 has no left neighbour, so there is nowhere to go back to.
    logic->undoSwipe(DIRECTION_LEFT);
    EXPECT_FALSE(logic->isBusy());
    s.h().advance(0.3);
    EXPECT_EQ(s.values(), before);
    EXPECT_EQ(s.swipeSounds(), 0u);
    EXPECT_EQ(s.activePos(), tilePosition(1, 0));
}

// Redoing a move right after its undo, while the undo's lowered value is
// still in flight, must build on the lowered value.
TEST(ClassicRules, FastRedoAfterUndoKeepsTheValueRight) {
    BoardStage s;
    s.load(level({"1", "1", "1", "1", "1", "1", "1", "1", "1"}, 1, 1));
    LevelLogic* logic = s.classic();
    s.fingerSwipe(DIRECTION_RIGHT);
    s.h().advance(0.3);
    logic->undoSwipe(DIRECTION_LEFT);
    // Stops between the marker's arrival, which ends busy, and the landing of the lowered value at
    // about 0.13 s. The two assertions below make sure that this gap was really hit.
    run(s, 12);
    ASSERT_FALSE(logic->isBusy());
    ASSERT_TRUE(s.tile(1, 2)->hasValueChangeInFlight());
    // The tile still shows 2 here although its value is on the way down to 1. Raising the shown
    // number would end at 3; raising the pending one gives 2.
    logic->swipe(DIRECTION_RIGHT);
    s.h().advance(0.5);
    EXPECT_EQ(s.value(1, 2), 2);
    EXPECT_EQ(s.values(), (std::vector<int>{1, 1, 1, 1, 1, 2, 1, 1, 1}));
}

TEST(ClassicRules, WinEndsThePlayForGoodAndCentresTheBoard) {
    BoardStage s;
    s.load(level({"2", "2", "2", "2", "1", "2", "2", "2", "2"}, 1, 0));  // marker above the 1
    LevelLogic* logic = s.classic();
    EXPECT_FALSE(logic->didwin());
    // Any place other than the centre will do; it makes the later move to the centre visible.
    s.board()->setPosition(100, 200);
    s.fingerSwipe(DIRECTION_DOWN);
    // Long enough for the move to end and the win to be noticed, but short of the board's own
    // move.
    s.h().advance(0.2);
    ASSERT_EQ(s.wins, 1);
    EXPECT_TRUE(logic->didwin());
    // Busy never ends after a win, unlike after an ordinary move.
    EXPECT_TRUE(logic->isBusy());
    EXPECT_FALSE(s.board()->getActiveTileBorder()->isVisible());
    EXPECT_EQ(s.board()->getPosition(), engine::Vec2(100, 200));  // the pause before the move
    s.h().advance(0.4);
    EXPECT_EQ(s.board()->getPosition(), engine::Vec2(BoardStage::kWidth / 2, BoardStage::kHeight / 2));

    // Taken after the winning move, so that a further swipe or undo would show as a difference.
    const auto values = s.values();
    const std::size_t sounds = s.swipeSounds();
    s.fingerSwipe(DIRECTION_UP);
    logic->undoSwipe(DIRECTION_UP);
    s.h().advance(0.5);
    EXPECT_EQ(s.values(), values);
    EXPECT_EQ(s.swipeSounds(), sounds);
    EXPECT_EQ(s.steps.size(), 1u);
    EXPECT_TRUE(logic->isBusy());
    // Every number bounced and is white.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s.tile(r, c)->getValueLabel()->getColor(), engine::Color3B(255, 255, 255));
}

TEST(ClassicRules, WinTestIsPureAndComparesWithTheBottomLeftTile) {
    BoardStage s;
    s.load(level({"3", "3", "3", "3", "3", "3", "3", "3", "3"}, 1, 1));
    LevelLogic* logic = s.classic();
    EXPECT_TRUE(logic->didwin());
    // Asking whether the level is won must not start the win action.
    EXPECT_FALSE(logic->isBusy());
    // A tile is a view: what it shows decides nothing.
    s.tile(0, 0)->setIntValue(4);
    EXPECT_TRUE(logic->didwin());
    puzzle::Layout<int> layout = s.record()->getBoardData()->getStartLayout();
    // The layout counts from the bottom left, unlike the record's contents: index 0 is tile (0,
    // 0), as the last check shows.
    layout.value[0] = 4;
    // Changes the rules' own cells together with the tiles, which is why the answer now differs
    // where setIntValue left it alone.
    logic->showLayout(layout);
    EXPECT_FALSE(logic->didwin());
    EXPECT_EQ(s.value(0, 0), 4);
}

TEST(ClassicRules, HighestMarks) {
    BoardStage s;
    // The rows are 3 1 1, then 1 2 1, then 1 1 1, so the single 3 is at (2, 0).
    s.load(level({"3", "1", "1", "1", "2", "1", "1", "1", "1"}, 0, 1));  // start left of the 2
    LevelLogic* logic = s.classic();
    EXPECT_TRUE(s.tile(2, 0)->isHighest());
    EXPECT_FALSE(s.tile(1, 1)->isHighest());
    EXPECT_EQ(logic->getHighestTileValue(), 3);
    s.fingerSwipe(DIRECTION_RIGHT);  // the 2 becomes 3: two highest tiles
    s.h().advance(0.3);
    EXPECT_TRUE(s.tile(2, 0)->isHighest());
    EXPECT_TRUE(s.tile(1, 1)->isHighest());
    EXPECT_FALSE(s.tile(1, 0)->isHighest());
    // The active highest tile's number is white, not the active grey.
    EXPECT_EQ(s.tile(1, 1)->getValueLabel()->getColor(), engine::Color3B(255, 255, 255));
    // False takes the mark off every tile whatever its value; the restart test passes true to have
    // the marks set.
    logic->excludeHighestTiles(false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FALSE(s.tile(r, c)->isHighest());
}

TEST(ClassicRules, SameTextOnAllTilesLeavesValues) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    LevelLogic* logic = s.classic();
    // Replaces only the text on the labels; the numbers behind it stay.
    logic->setAllTilesValuesTo("?");
    EXPECT_EQ(s.tile(0, 0)->getValueLabel()->getString(), "?");
    EXPECT_EQ(s.values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ClassicRules, RestartPutsTheLevelBack) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    LevelLogic* logic = s.classic();
    for (direction d : {DIRECTION_RIGHT, DIRECTION_UP, DIRECTION_LEFT}) {
        s.fingerSwipe(d);
        s.h().advance(0.3);
    }
    // The same rules object is used again: board data first, then the start layout, then the count
    // and the highest marks.
    s.board()->setBoardData(s.record()->getBoardData());
    logic->loadLayout(s.record()->getBoardData()->getStartLayout());
    logic->stepCount = 0;
    logic->excludeHighestTiles(true);
    // A single frame is enough, as a restart has no move to wait for.
    s.h().frame();
    EXPECT_EQ(s.values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.activePos(), tilePosition(1, 1));
    // Counts the flags, since the tile that was active before the restart, (2, 1), must have lost
    // its own.
    int active = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) active += s.tile(r, c)->isActive();
    EXPECT_EQ(active, 1);
    EXPECT_EQ(s.board()->getActiveTileBorder()->getPosition(), s.tile(1, 1)->getPosition());
    EXPECT_EQ(s.board()->getChildrenCount(), 10u);  // nine tiles and the border
    s.fingerSwipe(DIRECTION_DOWN);
    s.h().advance(0.3);
    // Down from the centre enters the 8, and the step below counts from 1 again.
    EXPECT_EQ(s.value(0, 1), 9);
    EXPECT_EQ(s.steps.back(), (Step{1, DIRECTION_DOWN}));
}

TEST(ClassicRules, StartOutsideTheBoardLeavesNoActiveTileAndSwipesDoNothing) {
    BoardStage s;
    // Column 7 does not exist on a board of three columns, so no tile can become active.
    s.load(level(kCounting, 7, 0));
    LevelLogic* logic = s.classic();
    EXPECT_EQ(s.board()->getActiveTile(), nullptr);
    EXPECT_EQ(s.board()->getActiveTileBorder()->getParent(), nullptr);
    for (direction d : {DIRECTION_RIGHT, DIRECTION_LEFT, DIRECTION_UP, DIRECTION_DOWN}) {
        s.fingerSwipe(d);
        logic->undoSwipe(d);
    }
    s.h().advance(0.5);
    EXPECT_FALSE(logic->isBusy());
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.swipeSounds(), 0u);
    EXPECT_EQ(s.values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ClassicRules, RulesGoneBeforeTheirMoveEndsIsSafe) {
    BoardStage s;
    s.load(level(kCounting, 1, 1));
    int reported = 0;
    {
        // The rules live only in this block and are destroyed right after the swipe, with the move
        // still running.
        LevelLogic logic(s.board(), [&](int, direction) { ++reported; });
        logic.swipe(DIRECTION_RIGHT);
    }
    s.h().advance(0.5);
    // The report belongs to the rules and goes with them, while the tile finishes its own change
    // from 6 to 7.
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(s.value(1, 2), 7);
}

}  // namespace
