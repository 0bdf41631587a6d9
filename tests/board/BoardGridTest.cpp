// The board grid: geometry, tile placement and lookup, reloading.
#include "../common/GameInstall.h"
#include "BoardTestKit.h"

namespace {

using boardtest::BoardStage;
using boardtest::level;

// Values of any shape with a stored parent size.
class SizedValues : public MRBoardData {
public:
    // Sets the inherited row and column counts directly and keeps the parent size here, so a case
    // can choose its shape without reading the engine's surface.
    SizedValues(int r, int c, engine::Size parent) : parent_(parent) {
        rows = r;
        columns = c;
    }
    engine::Size getParentSize() const override { return parent_; }
    // Row and column land in separate digits, so a mix-up of the two shows in the text: (1, 2)
    // reads "12" and (2, 1) reads "21". This stays unambiguous up to ten columns.
    std::string getTileValueForAt(tilePosition p) const override {
        return std::to_string(p.row * 10 + p.column);
    }

private:
    engine::Size parent_;
};

TEST(BoardGeometry, CellsAreSquareAndFollowTheParentWidth) {
    struct Case {
        int rows, columns;
        engine::Size parent;
        bool limit;
        engine::Size grid, cell;
    };
    // A cell is the parent width divided by the columns, and the grid is that cell times rows and
    // columns. For 5x4 in 600x800 the cell is 600 / 4 = 150 and the grid 600x750. With the limit
    // on, the height may not pass 800 / 2 = 400, so the cell drops to 400 / 5 = 80 and the width
    // follows to 320.
    const std::vector<Case> cases = {
        {4, 4, {600, 1000}, false, {600, 600}, {150, 150}},
        {5, 4, {600, 800}, false, {600, 750}, {150, 150}},
        {5, 4, {600, 800}, true, {320, 400}, {80, 80}},  // kept within half the height
        {3, 3, {600, 1000}, true, {500, 500}, {500.0f / 3, 500.0f / 3}},
        {3, 3, {300, 1000}, true, {300, 300}, {100, 100}},  // already within: unchanged
        {1, 4, {400, 300}, true, {400, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        SizedValues v(c.rows, c.columns, c.parent);
        v.halfHeightLimit = c.limit;
        const engine::Size grid = v.getTileBoardSize();
        const engine::Size cell = v.getTileSize();
        // Compared with a tolerance because sizes such as 500 / 3 have no exact float value.
        EXPECT_NEAR(grid.width, c.grid.width, 1e-3) << c.rows << "x" << c.columns << " limit " << c.limit;
        EXPECT_NEAR(grid.height, c.grid.height, 1e-3) << c.rows << "x" << c.columns << " limit " << c.limit;
        EXPECT_NEAR(cell.width, c.cell.width, 1e-3) << c.rows << "x" << c.columns << " limit " << c.limit;
        EXPECT_NEAR(cell.height, c.cell.height, 1e-3) << c.rows << "x" << c.columns << " limit " << c.limit;
        EXPECT_EQ(v.getNumberOfTiles(), c.rows * c.columns);
    }
    EXPECT_EQ(SizedValues(3, 3, {}).getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST(BoardGeometry, CellCentresCountFromTheBottomLeft) {
    engine::testing::Harness h;
    // Four columns across 600 give cells of 150, the figure behind the positions below.
    SizedValues v(4, 4, {600, 1000});
    v.halfHeightLimit = false;
    MRBoard* board = MRBoard::createWithBoardData(&v);
    ASSERT_NE(board, nullptr);
    // The cell is given as (row, column) but the point as (x, y). Column 3 gives x = 3 * 150 + 75
    // = 525 and row 0 gives y = 75.
    EXPECT_EQ(board->getTilePositionAt(tilePosition(0, 3)), engine::Vec2(525, 75));
    EXPECT_EQ(board->getTilePositionAt(tilePosition(3, 0)), engine::Vec2(75, 525));
    EXPECT_EQ(board->getBoardRect(), engine::Rect(0, 0, 600, 600));
    // The rectangle starts at the origin even for cell (2, 2): it is the tile's own area, not its
    // place on the board.
    EXPECT_EQ(board->getTileRectAt(tilePosition(2, 2)), engine::Rect(0, 0, 150, 150));
    EXPECT_EQ(board->getContentSize(), engine::Size(600, 600));
    EXPECT_EQ(board->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(board->getColor(), engine::Color3B(197, 183, 191));
    MRBoardTile* t = board->getTileAt(tilePosition(1, 2));
    ASSERT_NE(t, nullptr);
    // The placed tile must agree with the formula: x = 2 * 150 + 75 and y = 1 * 150 + 75.
    EXPECT_EQ(t->getPosition(), engine::Vec2(375, 225));
    EXPECT_EQ(t->getValueString(), "12");
    EXPECT_EQ(t->getValueInt(), 12);
    EXPECT_EQ(t->getColor(), engine::Color3B(115, 205, 250));
}

TEST(BoardGeometry, BaseValuesUseTheSurfaceAndReadOne) {
    engine::testing::Harness h;  // 540 x 960
    MRBoardData base;
    base.rows = 3;
    base.columns = 3;
    EXPECT_EQ(base.getParentSize(), engine::Size(540, 960));
    EXPECT_EQ(base.getTileValueForAt(tilePosition(1, 1)), "1");
    EXPECT_NEAR(base.getTileSize().width, 160, 1e-3);  // the limit is on by default: 540 > 480
    // The flag changes on the same object, so the size must be worked out again on the next call:
    // 540 / 3 = 180 instead of 480 / 3 = 160.
    base.halfHeightLimit = false;
    EXPECT_NEAR(base.getTileSize().width, 180, 1e-3);
    MRBoardData empty;
    EXPECT_EQ(empty.getTileBoardSize(), engine::Size(0, 0));  // no cells: no division by zero
}

TEST(BoardLookup, TilesByCellAndByTouch) {
    BoardStage s;
    SizedValues v(3, 3, {300, 300});
    v.halfHeightLimit = false;
    MRBoard* board = MRBoard::createWithBoardData(&v);
    board->setPosition(270, 480);  // bottom-left corner at (120, 330)
    s.scene()->addChild(board);
    s.h().frame();

    // Cells outside the grid give null. The three probes are one past the last row, a negative
    // row, and one past the last column.
    EXPECT_EQ(board->getTileAt(tilePosition(3, 0)), nullptr);
    EXPECT_EQ(board->getTileAt(tilePosition(-1, 1)), nullptr);
    EXPECT_EQ(board->getTileAt(tilePosition(0, 3)), nullptr);
    ASSERT_NE(board->getTileAt(tilePosition(2, 2)), nullptr);

    struct Case { engine::Vec2 point; tilePosition expected; };
    // Points are in world coordinates. Cells are 100 wide from (120, 330), so (0, 0) covers x 120
    // to 220 and y 330 to 430, edges included. At (221, 430) x is past the first column while y
    // still lies on the edge of row 0, which gives (0, 1).
    const std::vector<Case> cases = {
        {{170, 380}, {0, 0}},
        {{220, 380}, {0, 0}},  // on the border of (0,0) and (0,1): the first in load order
        {{220, 430}, {0, 0}},  // the corner of four cells
        {{221, 430}, {0, 1}},
        {{320, 530}, {1, 1}},
        {{420, 630}, {2, 2}},  // the board's top-right corner counts
    };
    for (const Case& c : cases) {
        MRBoardTile* t = board->getTileWithLocation(c.point);
        ASSERT_NE(t, nullptr) << c.point.x << "," << c.point.y;
        EXPECT_EQ(t->getTilePosition(), c.expected) << c.point.x << "," << c.point.y;
    }
    // One unit left of the board's edge at x = 120.
    EXPECT_EQ(board->getTileWithLocation({119, 380}), nullptr);
    EXPECT_EQ(board->getBoardWorldBoundingBox(), engine::Rect(120, 330, 300, 300));
    // Opposite corners both count as touching, so the edges are inclusive; half a unit further
    // right is outside.
    EXPECT_TRUE(board->isTouchingBoardWithLocation({120, 330}));
    EXPECT_TRUE(board->isTouchingBoardWithLocation({420, 630}));
    EXPECT_FALSE(board->isTouchingBoardWithLocation({420.5f, 630}));
    EXPECT_EQ(board->getTileAt(tilePosition(1, 1))->getTileWorldBoundingBox(), engine::Rect(220, 430, 100, 100));
}

TEST(BoardLookup, ReloadingLeavesOneTilePerCell) {
    engine::testing::Harness h;
    SizedValues five(5, 5, {500, 500});
    SizedValues three(3, 3, {300, 300});
    five.halfHeightLimit = false;
    three.halfHeightLimit = false;
    MRBoard* board = MRBoard::createWithBoardData(&five);
    // The board gets no parent in this test, so it takes its own reference, given back by the
    // release at the end.
    board->retain();
    // Loading the same data again must replace the tiles: 25 children, not 50.
    board->setBoardData(&five);
    EXPECT_EQ(board->getChildrenCount(), 25u);
    // A smaller grid must not keep the old outer tiles.
    board->setBoardData(&three);
    EXPECT_EQ(board->getChildrenCount(), 9u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Counted cell by cell, because a total of nine could also come from two tiles on one
            // cell and none on another.
            int found = 0;
            for (engine::Node* child : board->getChildren()) {
                auto* t = dynamic_cast<MRBoardTile*>(child);
                found += t && t->getTilePosition() == tilePosition(r, c);
            }
            EXPECT_EQ(found, 1) << r << "," << c;
        }
    EXPECT_EQ(board->getContentSize(), engine::Size(300, 300));
    board->release();
}

// --- the puzzle board ---

TEST(PuzzleBoard, StartTileIsActiveAndFramed) {
    BoardStage s;
    // The start's y counts from the top row while board rows count from the bottom: y = 0 of three
    // rows is row 3 - 1 - 0 = 2.
    s.load(level({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1, 0));  // start (2, 1)
    Board* board = s.board();
    EXPECT_EQ(board->getOpacity(), 0);
    TrelvoTile* active = board->getActiveTile();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->getTilePosition(), tilePosition(2, 1));
    engine::Sprite* border = board->getActiveTileBorder();
    EXPECT_EQ(border->getParent(), board);
    // One above the tiles, which are checked below to sit at order 0, so the frame is drawn over
    // them.
    EXPECT_EQ(border->getLocalZOrder(), 1);
    EXPECT_EQ(border->getPosition(), active->getPosition());
    // 96.5 % of a tile (the fixture border picture is 220 points wide).
    const float cell = BoardStage::kWidth * 0.875f / 3;
    // The cell is 540 * 0.875 / 3 = 157.5, so the scale is 157.5 / 220 * 0.965, about 0.691, and
    // the frame about 152 wide.
    EXPECT_NEAR(border->getScaleX(), cell / 220 * 0.965f, 1e-4);
    EXPECT_NEAR(border->getBoundingBox().size.width, cell * 0.965f, 1e-2);
    int activeCount = 0;
    for (engine::Node* child : board->getChildren())
        if (auto* t = dynamic_cast<TrelvoTile*>(child)) {
            // The bool adds 0 or 1, so the sum reveals a second active tile as well as a missing
            // one.
            activeCount += t->isActive();
            EXPECT_EQ(t->getLocalZOrder(), 0);
        }
    EXPECT_EQ(activeCount, 1);
    // Nine tiles and the border.
    EXPECT_EQ(board->getChildrenCount(), 10u);
}

TEST(PuzzleBoard, BorderPulse) {
    BoardStage s;
    s.load(level({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1, 1));
    engine::Sprite* border = s.board()->getActiveTileBorder();
    const float a = border->getScaleX();
    s.board()->runBoarderScaleInTileOnStartAction();
    s.h().frame();  // started between frames: first stepped with no time
    s.h().advance(0.1);
    // The pulse shrinks by 0.1, grows to 0.1 above the start, then returns. The samples fall at
    // 0.1, 0.2 and 0.35 seconds; the middle ones are allowed a wider tolerance than the resting
    // scale.
    EXPECT_NEAR(border->getScaleX(), a - 0.1f, 0.02);
    s.h().advance(0.1);
    EXPECT_NEAR(border->getScaleX(), a + 0.1f, 0.02);
    s.h().advance(0.15);
    EXPECT_NEAR(border->getScaleX(), a, 1e-4);
    EXPECT_NEAR(border->getScaleY(), a, 1e-4);
}

TEST(PuzzleBoard, MissingPicturesAreLoggedNotFatal) {
    engine::testing::Harness h;  // the real resources, no size-class folder
    // The test uses a bare harness rather than BoardStage, whose own picture folder would supply
    // the very files that must be absent here.
    engine::Files::getInstance()->setResourceRoot("/nonexistent-quenbo-resources");
    rapidjson::Document doc;
    doc.Parse(boardtest::level({"1", "b2", "d0", "4", "5", "6", "7", "8", "9"}, 1, 1).c_str());
    LevelDataModel record(doc);
    record.getBoardData()->halfHeightLimit = false;
    record.getBoardData()->setParentSize({300, 300});
    Board* board = Board::createWithBoardData(record.getBoardData());
    ASSERT_NE(board, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(board);
    h.runScene(scene);
    LevelLogic logic(board, [](int, direction) {});
    // The start (x 1, y 1) is the centre cell, so a swipe up should end one row higher, at (2, 1).
    logic.swipe(DIRECTION_UP);
    board->getTileAt(tilePosition(0, 0))->runStarsEffect();
    board->getTileAt(tilePosition(0, 0))->showTutorialArrow(DIRECTION_LEFT);
    // Gives the move time to finish before the position and step count are read.
    h.advance(1.5);
    EXPECT_EQ(board->getActiveTile()->getTilePosition(), tilePosition(2, 1));
    EXPECT_EQ(logic.stepCount, 1);
    EXPECT_TRUE(h.logContains("activeTileBorder.png"));
    EXPECT_TRUE(h.logContains("TileLocked.png"));
}

}  // namespace
