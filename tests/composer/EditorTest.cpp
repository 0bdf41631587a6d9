// The editors: the common number, the start tile, the record "next" builds,
// and painting in the gold editor.
#include "ComposerFixture.h"

using namespace engine;

namespace {

class EditorTest : public composer_test::ComposerTest {
protected:
    // The record of the test play that "next" opened.
    const LevelDataModel* nextRecord() {
        auto* play = top<LevelComposePlayPage>();
        if (play) return play->getLevelData();
        auto* gold = top<LevelComposeMode2PlayPage>();
        return gold ? gold->getLevelData() : nullptr;
    }
    void tapTile(Board* board, int row, int column) { tapNode(tileAt(board, row, column)); }
};

struct StepCase {
    const char* name;
    int minus, plus;
    const char* shown;
};

class EditorNumber : public EditorTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EditorNumber, MinusAndPlusSetTheCommonNumberOnEveryLabelAndInTheRecord) {
    const StepCase& c = GetParam();
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(0);
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < c.minus; ++i) tapNode(editor->getMinusButton());
    for (int i = 0; i < c.plus; ++i) tapNode(editor->getPlusButton());
    EXPECT_EQ(label(editor->getTopTile()), c.shown);
    Board* board = editor->getGameBoard();
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(label(tileAt(board, r, col)), c.shown) << r << "," << col;

    tapNode(editor->getNextButton());
    harness->frame();
    const LevelDataModel* record = nextRecord();
    ASSERT_NE(record, nullptr);
    const std::string v = c.shown;
    EXPECT_EQ(contentsOf(*record),
              v + "," + v + "," + v + "," + v + "," + v + "," + v + "," + v + "," + v + "," + v);
}

INSTANTIATE_TEST_SUITE_P(Steps, EditorNumber,
                         ::testing::Values(StepCase{"twiceMinus", 2, 0, "-2"},
                                           StepCase{"threePlus", 0, 3, "3"},
                                           StepCase{"backToZero", 1, 1, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TheFourByFourExampleBuildsItsStartAndSixteenCopiesOnTheTestPlayAtLevelFive) {
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(1);
    ASSERT_NE(editor, nullptr);
    Board* board = editor->getGameBoard();
    EXPECT_EQ(board->getNumberOfTiles(), 16);
    tapNode(editor->getPlusButton());
    tapNode(editor->getPlusButton());
    tapTile(board, 3, 2);
    EXPECT_EQ(activeCell(board), tilePosition(3, 2));
    // The marker's tile again: a look only.
    tapTile(board, 3, 2);
    EXPECT_TRUE(tileAt(board, 3, 2)->isClassicDead());
    EXPECT_EQ(activeCell(board), tilePosition(3, 2));

    tapNode(editor->getNextButton());
    harness->frame();
    const LevelDataModel* record = nextRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(startOf(*record), "2,0");
    EXPECT_EQ(contentsOf(*record), "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2");
    EXPECT_EQ(stackLevel(), 5u);
}

TEST_F(EditorTest, ADoubleTapOnNextOpensOneTestPlay) {
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(0);
    ASSERT_NE(editor, nullptr);
    const Vec2 p = centerOf(editor->getNextButton());
    for (auto kind : {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchUp, InputEvent::Kind::TouchDown,
                      InputEvent::Kind::TouchUp})
        director()->queueInput(InputEvent{kind, p});
    harness->frames(3);
    EXPECT_EQ(stackLevel(), 5u);
}

TEST_F(EditorTest, BackPopsTheEditorWithoutStoringAnything) {
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(0);
    ASSERT_NE(editor, nullptr);
    tapNode(editor->getPlusButton());
    harness->backKey();
    harness->frame();
    EXPECT_NE(top<LevelsComposedPage>(), nullptr);
    EXPECT_EQ(settings()->getStringForKey(LevelComposeData::kClassicKey), "");
}

// Palette columns: 0 light, 1 dark, 2 dead, 3 the start-tile chooser.
struct PaintCase {
    const char* name;
    std::vector<int> palette;  // palette columns tapped, each followed by a tap on cell (2, 0)
    int plus;
    const char* element;  // what the record holds for the top-left cell
    bool dark, dead;
};

class GoldPainting : public EditorTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(GoldPainting, TheLookOfAPaintedTileIsWhatTheRecordSaves) {
    const PaintCase& c = GetParam();
    LevelComposeMode2Page* editor = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(0);
    ASSERT_NE(editor, nullptr);
    Board* board = editor->getGameBoard();
    Board* palette = editor->getTileSelectBoard();
    for (int i = 0; i < c.plus; ++i) tapNode(editor->getPlusButton());
    for (int column : c.palette) {
        tapTile(palette, 0, column);
        tapTile(board, 2, 0);
    }
    TrelvoTile* painted = tileAt(board, 2, 0);
    EXPECT_EQ(painted->isBlack(), c.dark);
    EXPECT_EQ(painted->isDead(), c.dead);
    if (!c.dead) {
        EXPECT_EQ(label(painted), std::to_string(c.plus));
    }

    tapNode(editor->getNextButton());
    harness->frame();
    const LevelDataModel* record = nextRecord();
    ASSERT_NE(record, nullptr);
    const std::string contents = contentsOf(*record);
    EXPECT_EQ(contents.substr(0, contents.find(',')), c.element);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GoldPainting,
    ::testing::Values(PaintCase{"dark", {1}, 0, "\"b0\"", true, false},
                      PaintCase{"deadAtZero", {2}, 0, "\"d0\"", false, true},
                      PaintCase{"darkTakesTheNumber", {1}, 4, "\"b4\"", true, false},
                      // Painted light again: no dark look left behind on a tile saved as light.
                      PaintCase{"darkThenLight", {1, 0}, 2, "2", false, false},
                      PaintCase{"deadThenLight", {2, 0}, 0, "0", false, false},
                      PaintCase{"deadThenDark", {2, 1}, 0, "\"b0\"", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TheGoldChooserOnlyMovesTheMarkerAndNeverOntoADeadCell) {
    LevelComposeMode2Page* editor = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(0);
    ASSERT_NE(editor, nullptr);
    Board* board = editor->getGameBoard();
    Board* palette = editor->getTileSelectBoard();
    tapTile(palette, 0, 2);
    tapTile(board, 0, 0);
    // A dead start could not be played: the marker's own tile is not painted dead.
    const tilePosition start = activeCell(board);
    tapTile(board, start.row, start.column);
    EXPECT_FALSE(board->getActiveTile()->isDead());

    tapTile(palette, 0, 3);
    EXPECT_EQ(editor->getSelectedTile(), tileAt(palette, 0, 3));
    tapTile(board, 0, 0);
    EXPECT_EQ(activeCell(board), start) << "moved onto a dead cell";
    tapTile(board, 2, 2);
    EXPECT_EQ(activeCell(board), tilePosition(2, 2));
    EXPECT_FALSE(tileAt(board, 2, 2)->isBlack());
    EXPECT_FALSE(tileAt(board, 2, 2)->isDead());

    tapNode(editor->getNextButton());
    harness->frame();
    const LevelDataModel* record = nextRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(startOf(*record), "2,0");
    EXPECT_EQ(contentsOf(*record), "0,0,0,0,0,0,\"d0\",0,0");
}

TEST_F(EditorTest, ThePaletteStartsOnItsFirstTileBorderAndSelectionAlike) {
    LevelComposeMode2Page* editor = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(0);
    ASSERT_NE(editor, nullptr);
    Board* palette = editor->getTileSelectBoard();
    EXPECT_EQ(palette->getActiveTileBorder()->getPosition(), tileAt(palette, 0, 0)->getPosition());
    EXPECT_EQ(editor->getSelectedTile(), tileAt(palette, 0, 0));
    EXPECT_EQ(label(tileAt(palette, 0, 1)), "-");
    EXPECT_EQ(label(tileAt(palette, 0, 3)), "A");
    // Painting light on the light template changes nothing.
    Board* board = editor->getGameBoard();
    tapTile(board, 1, 0);
    EXPECT_FALSE(tileAt(board, 1, 0)->isBlack());
    EXPECT_FALSE(tileAt(board, 1, 0)->isDead());
    // The chosen palette tile follows the taps.
    tapTile(palette, 0, 2);
    EXPECT_EQ(editor->getSelectedTile(), tileAt(palette, 0, 2));
    EXPECT_EQ(palette->getActiveTileBorder()->getPosition(), tileAt(palette, 0, 2)->getPosition());
}

}  // namespace
