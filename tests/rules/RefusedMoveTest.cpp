// A move that goes nowhere answers with a nod of the marker's tile: it
// bumps towards the swipe and comes back to rest; nothing else changes.
#include "../board/BoardTestKit.h"

namespace {

using boardtest::BoardStage;
using boardtest::level;

struct RefusedCase {
    const char* name;
    bool gold;
    std::vector<std::string> cells;
    int x, y;
    // Moves played (and landed) before the refused one.
    std::vector<direction> before;
    direction refused;
};

class RefusedMoveTest : public ::testing::TestWithParam<RefusedCase> {};

// The marker at (1, 2) of a 3 x 3 board, the middle row's right end.
const RefusedCase kCases[] = {
    {"classic_edge", false, {"1", "1", "1", "2", "1", "5", "1", "1", "1"}, 2, 1, {}, DIRECTION_RIGHT},
    {"gold_edge", true, {"1", "1", "1", "2", "1", "5", "1", "1", "1"}, 2, 1, {}, DIRECTION_RIGHT},
    // Entering the dark 3 makes it 2, and it turns gold with the light 2
    // beside it: the marker stands on gold, next to gold.
    {"gold_onto_gold",
     true,
     {"1", "1", "1", "2", "b3", "5", "1", "1", "1"},
     2,
     1,
     {DIRECTION_LEFT},
     DIRECTION_LEFT},
    {"gold_onto_dead", true, {"1", "1", "1", "2", "d0", "5", "1", "1", "1"}, 2, 1, {}, DIRECTION_LEFT},
};

TEST_P(RefusedMoveTest, TheMarkersTileNodsAndComesBackToRest) {
    const RefusedCase& c = GetParam();
    BoardStage s;
    s.load(level(c.cells, c.x, c.y));
    LevelLogic* logic = c.gold ? static_cast<LevelLogic*>(s.gold()) : s.classic();
    for (direction d : c.before) {
        s.fingerSwipe(d);
        s.h().advance(0.3);
    }
    const std::size_t steps = s.steps.size();
    const std::size_t sounds = s.swipeSounds();
    const std::vector<int> values = s.values();
    TrelvoTile* marker = s.board()->getActiveTile();
    ASSERT_NE(marker, nullptr);
    ASSERT_FALSE(marker->isNodding());
    const engine::Vec2 rest = marker->getPosition();

    // Straight to the rules, so the frames below start with the nod.
    logic->swipe(c.refused);
    EXPECT_TRUE(marker->isNodding());
    s.h().frames(1);  // an action's first frame starts it
    s.h().frame(TrelvoTile::kNodTime / 4);
    const engine::Vec2 out = marker->getPosition() - rest;
    // Towards the refused swipe.
    switch (c.refused) {
        case DIRECTION_RIGHT:
            EXPECT_GT(out.x, 1.0f);
            break;
        case DIRECTION_LEFT:
            EXPECT_LT(out.x, -1.0f);
            break;
        case DIRECTION_UP:
            EXPECT_GT(out.y, 1.0f);
            break;
        default:
            EXPECT_LT(out.y, -1.0f);
            break;
    }
    s.h().advance(TrelvoTile::kNodTime + 0.1);
    EXPECT_FALSE(marker->isNodding());
    EXPECT_EQ(marker->getPosition(), rest);
    // No move, no step, no sound, the marker where it was.
    EXPECT_EQ(s.steps.size(), steps);
    EXPECT_EQ(s.swipeSounds(), sounds);
    EXPECT_EQ(s.values(), values);
    EXPECT_EQ(s.board()->getActiveTile(), marker);
    EXPECT_FALSE(logic->isBusy());
}

INSTANTIATE_TEST_SUITE_P(EachKind, RefusedMoveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(RefusedMove, AnAcceptedMoveNodsNothingAndAMoveBackMidNodLandsAtRest) {
    BoardStage s;
    s.load(level({"1", "1", "1", "2", "1", "5", "1", "1", "1"}, 2, 1));
    LevelLogic* logic = s.classic();
    s.fingerSwipe(DIRECTION_LEFT);
    s.fingerSwipe(DIRECTION_LEFT);  // typed ahead: to (1, 0), the left edge
    s.h().advance(0.3);
    for (TrelvoTile* t : s.board()->getTilesInCellOrder()) EXPECT_FALSE(t->isNodding());
    TrelvoTile* edge = s.board()->getActiveTile();
    ASSERT_EQ(edge, s.tile(1, 0));
    const engine::Vec2 rest = edge->getPosition();
    logic->swipe(DIRECTION_LEFT);
    ASSERT_TRUE(edge->isNodding());
    s.h().frames(1);  // an action's first frame starts it
    s.h().frame(TrelvoTile::kNodTime / 4);
    ASSERT_NE(edge->getPosition(), rest);
    // Away and straight back while it still nods: the marker lands on the
    // tile's resting place, and the tile is there.
    logic->swipe(DIRECTION_RIGHT);
    logic->swipe(DIRECTION_LEFT);
    EXPECT_FALSE(edge->isNodding());
    EXPECT_EQ(edge->getPosition(), rest);
    s.h().advance(0.3);
    EXPECT_EQ(s.board()->getActiveTile(), edge);
    EXPECT_EQ(s.board()->getActiveTileBorder()->getPosition(), rest);
    EXPECT_EQ(edge->getPosition(), rest);
    EXPECT_EQ(s.steps.size(), 4u);
}

TEST(RefusedMove, NoNodOnceTheLevelIsWon) {
    BoardStage s;
    // One move right wins: 2 2 | 1 -> every tile 2.
    s.load(level({"2", "2", "2", "2", "1", "2", "2", "2", "2"}, 0, 1));
    s.classic();
    s.fingerSwipe(DIRECTION_RIGHT);
    s.h().advance(0.3);
    ASSERT_EQ(s.wins, 1);
    s.fingerSwipe(DIRECTION_RIGHT);
    for (TrelvoTile* t : s.board()->getTilesInCellOrder()) EXPECT_FALSE(t->isNodding());
}

}  // namespace
