// A level in progress is kept: left by the back button or the back key (or
// with a move still animating), opened again it goes on from there with its
// undo history, count and hint; a win, a restart and a test play keep
// nothing; a kept game that no longer fits is dropped and the level starts
// fresh.
#include "Data/KeptLevel.h"
#include "PlayFixture.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"

using namespace engine;
using namespace screens_test;

namespace {

struct KeptCase {
    const char* name;
    GAME_MODE mode;
    int index;
    const char* moves;  // three moves that neither win nor are refused
};

class KeptLevelTest : public PlayTest, public ::testing::WithParamInterface<KeptCase> {
protected:
    void move(LevelScene* screen, char m) {
        const int before = screen->getGameLogic()->stepCount;
        screen->swipe(directionOf(m));
        for (int f = 0; f < 60 && screen->getGameLogic()->stepCount == before; ++f) harness->frame();
        ASSERT_EQ(screen->getGameLogic()->stepCount, before + 1) << m;
    }
    void settle() { harness->advance(0.6); }
    // What the player sees of the board: values, gold and the marker.
    struct Seen {
        std::vector<int> values;
        std::vector<bool> gold;
        int marker = -1;
        bool operator==(const Seen&) const = default;
    };
    static Seen seen(LevelScene* screen) {
        Seen s;
        s.values = boardValues(screen->getGameBoard());
        const std::vector<TrelvoTile*> tiles = screen->getGameBoard()->getTilesInCellOrder();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            s.gold.push_back(tiles[i]->brick);
            if (tiles[i]->getBoundingBox().containsPoint(
                    screen->getGameBoard()->getActiveTileBorder()->getPosition()))
                s.marker = static_cast<int>(i);
        }
        return s;
    }
    bool undoActive(LevelScene* screen) {
        return screen->getCenterView()->getTopView()->getUndoButton()->isActive();
    }
    KeptLevels store() { return KeptLevels(GetParam().mode); }
};

}  // namespace

// Left by the back button after three moves, by the back key (the pause
// alert's Menu) after an undo: each time the level goes on where it was.
TEST_P(KeptLevelTest, LeftAndOpenedAgainItGoesOnWithItsUndoHistory) {
    const KeptCase& c = GetParam();
    LevelScene* screen = pushLevel(c.mode, c.index);
    const Seen fresh = seen(screen);
    move(screen, c.moves[0]);
    move(screen, c.moves[1]);
    settle();
    const Seen afterTwo = seen(screen);
    move(screen, c.moves[2]);
    settle();
    const Seen afterThree = seen(screen);
    tapNode(screen->getPageBackButton());
    harness->frame();
    harness->frame();
    ASSERT_EQ(director()->getSceneCount(), 2u);
    ASSERT_TRUE(store().has(c.index));

    screen = pushLevel(c.mode, c.index);
    settle();
    EXPECT_EQ(seen(screen), afterThree);
    EXPECT_EQ(screen->getMovesMade(), 3);
    EXPECT_EQ(screen->getMovesLabel()->getString().rfind("Moves 3", 0), 0u)
        << screen->getMovesLabel()->getString();
    EXPECT_TRUE(undoActive(screen));
    screen->doUndo();
    settle();
    EXPECT_EQ(seen(screen), afterTwo) << "the undo history came back with the position";

    // The back key, then the pause alert's Menu.
    harness->backKey();
    harness->frame();
    ASSERT_NE(screen->getPauseAlert(), nullptr);
    tapNode(screen->getPauseAlert()->getLefButton());
    harness->frame();
    harness->frame();
    screen = pushLevel(c.mode, c.index);
    settle();
    EXPECT_EQ(seen(screen), afterTwo);
    screen->doUndo();
    settle();
    screen->doUndo();
    settle();
    EXPECT_EQ(seen(screen), fresh);
    EXPECT_FALSE(undoActive(screen));
    EXPECT_FALSE(store().has(c.index)) << "back at the start with no hint there is nothing to keep";
}

// The game is closed while a move still animates: the move counts.
TEST_P(KeptLevelTest, AMoveStillAnimatingIsKeptAsMade) {
    const KeptCase& c = GetParam();
    LevelScene* screen = pushLevel(c.mode, c.index);
    move(screen, c.moves[0]);
    screen->swipe(directionOf(c.moves[1]));
    harness->frame();
    ASSERT_TRUE(screen->getGameLogic()->hasMoveInProgress());
    director()->popScene();
    harness->frame();
    screen = pushLevel(c.mode, c.index);
    EXPECT_EQ(screen->getMovesMade(), 2);
}

TEST_P(KeptLevelTest, RestartAndWinClearItAndATestPlayKeepsNothing) {
    const KeptCase& c = GetParam();
    LevelScene* screen = pushLevel(c.mode, c.index);
    move(screen, c.moves[0]);
    ASSERT_TRUE(store().has(c.index));
    tapNode(screen->getCenterView()->getTopView()->getRestartButton());
    harness->frame();
    EXPECT_FALSE(store().has(c.index));
    move(screen, c.moves[0]);
    screen = pushLevel(c.mode, c.index);
    EXPECT_EQ(screen->getMovesMade(), 1);
    screen->restartAction();
    const std::string solution = solutionOf(screen->getLevelData());
    for (std::size_t i = 0; i + 1 < solution.size(); ++i) move(screen, solution[i]);
    ASSERT_TRUE(store().has(c.index));
    // Not even the winning move in flight is kept.
    screen->swipe(directionOf(solution.back()));
    EXPECT_FALSE(store().has(c.index));
    harness->advance(0.3);
    EXPECT_FALSE(store().has(c.index));
    EXPECT_EQ(settings()->getStringForKey(c.mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2
                                                                   : SettingsKeys::lpass),
              std::to_string(c.index));

    screen = pushLevel(c.mode, c.index, true);
    ASSERT_FALSE(screen->getKeepsProgress());
    move(screen, c.moves[0]);
    move(screen, c.moves[1]);
    EXPECT_FALSE(store().has(c.index)) << "a test play keeps nothing";
}

// A hint shown on this visit is kept with the game: the win can no longer
// be perfect after coming back.
TEST_P(KeptLevelTest, AHintUsedIsKept) {
    const KeptCase& c = GetParam();
    LevelScene* screen = pushLevel(c.mode, c.index);
    // On the way to the win, so the hint has a move to show.
    move(screen, solutionOf(screen->getLevelData())[0]);
    settle();
    tapNode(screen->getHintButton());
    Background::getInstance()->waitUntilIdle();
    harness->frame();
    ASSERT_TRUE(screen->getHintUsed());
    screen = pushLevel(c.mode, c.index);
    EXPECT_TRUE(screen->getHintUsed());
    EXPECT_EQ(screen->getMovesMade(), 1);
}

// A kept game that no longer fits its level (here: a position the
// level's start cannot lead to) is dropped with one log line and the level
// starts fresh; one that is not even text of one is dropped alike.
TEST_P(KeptLevelTest, AGameThatNoLongerFitsIsDroppedAndTheLevelStartsFresh) {
    const KeptCase& c = GetParam();
    LevelScene* screen = pushLevel(c.mode, c.index);
    const Seen fresh = seen(screen);
    move(screen, c.moves[0]);
    KeptLevel k = screen->keptState();
    k.position.value[k.position.start] += 5;
    ASSERT_TRUE(store().keep(c.index, k));
    for (const std::string& text :
         {settings()->getStringForKey(kept::keyFor(c.mode)), std::string(R"({"%":{"position":[]}})")}) {
        std::string stored = text;
        if (const std::size_t at = stored.find('%'); at != std::string::npos)
            stored.replace(at, 1, std::to_string(c.index));
        settings()->setStringForKey(kept::keyFor(c.mode), stored);
        Log::clear();
        screen = pushLevel(c.mode, c.index);
        settle();
        EXPECT_EQ(Log::count("the game kept in progress does not fit the level"), 1u) << stored;
        EXPECT_EQ(seen(screen), fresh) << stored;
        EXPECT_EQ(screen->getMovesMade(), 0);
        EXPECT_FALSE(store().has(c.index));
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, KeptLevelTest,
                         ::testing::Values(KeptCase{"classic", GAME_MODE_CLASSIC, 0, "RLR"},
                                           // The first move turns two tiles gold.
                                           KeptCase{"gold", GAME_MODE_GOLD, 2, "LRU"}),
                         [](const auto& info) { return std::string(info.param.name); });
