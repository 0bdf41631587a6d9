// The 4 x 4 level grid: slots, ids, tags, passed pictures, empty cells.
#include <string>
#include <vector>

#include "Menus/LevelsBoard.h"
#include "WidgetsFixture.h"
#include "record/SettingsKeys.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Builds level grids for a page, a mode and a number of levels, then reads the cells back to check
// their numbers, pictures and touches. Ids run on across pages while labels restart at 1: an id is
// page x 16 + slot - 1, with slots counted from the top left and row 3 on top. Progress is stored
// in the settings as ids joined by commas, and a test that needs it writes it before building the
// data that reads it. The fixture owns the board's data, since the board is given a bare pointer,
// and collects the reported ids in chosen.
std::string passedList(const std::vector<int>& ids) {
    std::string s;
    for (int i : ids) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}

class GridTest : public WidgetsTest {
protected:
    LevelsBoard* makeGrid(int page, GAME_MODE mode, int levels) {
        // A second call destroys the data given to the earlier board, so finish with that board
        // first.
        data = std::make_unique<LevelsBoardData>(page, mode);
        data->numberOfLevels = levels;
        // With the half-height limit off, the width decides and the board comes out as a 600 x 600
        // square.
        data->parentSize = Size(600, 1000);
        data->halfHeightLimit = false;
        LevelsBoard* b = LevelsBoard::createWithBoardData(data.get());
        b->setPosition(360, 600);
        b->setLevelSelectedCallback([this](int id) { chosen.push_back(id); });
        runWith(b);
        return b;
    }
    LevelsTile* tileAt(LevelsBoard* b, int row, int column) {
        // An empty cell gives null here, which is how the callers tell it from a level.
        return dynamic_cast<LevelsTile*>(b->getTileAt(tilePosition(row, column)));
    }
    std::unique_ptr<LevelsBoardData> data;
    std::vector<int> chosen;
};

TEST_F(GridTest, SlotsCountFromTheTopLeft) {
    struct Cell { int row, column, slot; };
    // The slot is (3 - row) x 4 + column + 1, so row 1, column 2 gives 8 + 2 + 1 = 11.
    const Cell cells[] = {{3, 0, 1}, {3, 3, 4}, {2, 0, 5}, {0, 0, 13}, {0, 3, 16}, {1, 2, 11}};
    LevelsBoardData page0(0, GAME_MODE_CLASSIC), page2(2, GAME_MODE_CLASSIC);
    for (const Cell& c : cells) {
        EXPECT_EQ(page0.getTileValueForAt(tilePosition(c.row, c.column)), std::to_string(c.slot));
        EXPECT_EQ(page0.getTileIdAt(tilePosition(c.row, c.column)), c.slot - 1);
        EXPECT_EQ(page2.getTileIdAt(tilePosition(c.row, c.column)), 32 + c.slot - 1);
    }
    // A slot index below zero is clamped before counting from 1.
    EXPECT_EQ(page0.getTileValueForAt(tilePosition(5, 0)), "1");
    EXPECT_EQ(page0.getParentSize(), Size(100, 100));
    EXPECT_EQ(page0.getNumberOfRows(), 4);
    EXPECT_EQ(page0.getNumberOfColumns(), 4);
}

TEST_F(GridTest, TwentyLevelsFillPageOneAndFourCellsOfPageTwo) {
    LevelsBoard* first = makeGrid(0, GAME_MODE_CLASSIC, 20);
    int tiles = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) tiles += tileAt(first, r, c) != nullptr;
    EXPECT_EQ(tiles, 16);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_EQ(first->getContentSize(), Size(600, 600));

    // Page 1 starts at id 16, and with 20 levels the last id is 19, so four cells are filled.
    LevelsBoard* second = makeGrid(1, GAME_MODE_CLASSIC, 20);
    std::vector<int> ids;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (LevelsTile* t = tileAt(second, r, c)) {
                EXPECT_EQ(r, 3) << "only the top row holds levels";
                ids.push_back(t->getTileId());
            }
    EXPECT_EQ(ids, (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(tileAt(second, 3, 0)->getTileButton()->getLabel()->getString(), "1");
}

TEST_F(GridTest, ButtonsCarryLabelTagAndFillTheirCell) {
    // With 48 levels this page is full, so its last cell holds id 47.
    LevelsBoard* b = makeGrid(2, GAME_MODE_CLASSIC, 48);
    LevelsTile* t = tileAt(b, 3, 0);
    ASSERT_NE(t, nullptr);
    MRButton* button = t->getTileButton();
    EXPECT_EQ(button->getLabel()->getString(), "1");
    EXPECT_EQ(button->getTag(), 32);
    EXPECT_EQ(button->getLabel()->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(button->getLabel()->getFontFile(), "fonts/hamburg-demibold.ttf");
    EXPECT_EQ(t->getOpacity(), 0);
    EXPECT_EQ(t->getChildrenCount(), 1u);  // the button, no value label
    EXPECT_EQ(button->getLocalZOrder(), 1);
    Rect cell = t->getBoundingBox();
    // The button's rectangle is in its tile's coordinates, so its middle is compared with half the
    // cell's size and not with the cell's place on the board.
    Rect r = button->getBoundingBox();
    EXPECT_NEAR(r.size.width, cell.size.width * 0.95f, 1e-2);
    EXPECT_NEAR(r.size.height, cell.size.height * 0.95f, 1e-2);
    EXPECT_NEAR(r.getMidX(), cell.size.width / 2, 1e-2);
    EXPECT_NEAR(r.getMidY(), cell.size.height / 2, 1e-2);
    EXPECT_EQ(tileAt(b, 0, 3)->getTileButton()->getTag(), 47);
    EXPECT_EQ(tileAt(b, 0, 3)->getTileButton()->getLabel()->getString(), "16");
}

TEST_F(GridTest, TouchingALevelReportsItsCatalogueIndex) {
    LevelsBoard* b = makeGrid(1, GAME_MODE_CLASSIC, 40);
    // Row 2, column 1 is slot 4 + 1 + 1 = 6, and on page 1 that is id 16 + 6 - 1 = 21.
    harness->tap(widgets_test::worldCenter(tileAt(b, 2, 1)->getTileButton()));  // slot 6
    harness->tap(widgets_test::worldCenter(tileAt(b, 0, 3)->getTileButton()));  // slot 16
    EXPECT_EQ(chosen, (std::vector<int>{21, 31}));
    // Clearing the callback leaves the buttons touchable, but a tap then reports nothing.
    b->setLevelSelectedCallback(nullptr);
    harness->tap(widgets_test::worldCenter(tileAt(b, 2, 1)->getTileButton()));
    EXPECT_EQ(chosen.size(), 2u);
}

struct PictureCase {
    GAME_MODE mode;
    const char* passedPicture;
};

// GridTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GridPictures : public GridTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(GridPictures, PassedLevelsShowTheModesPicture) {
    const PictureCase& c = GetParam();
    // Each mode keeps its passed levels under its own key, so the list must go where this mode
    // will look.
    Settings::getInstance()->setStringForKey(
        c.mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name : SettingsKeys::lpass.name,
        passedList({0, 5, 15}));
    LevelsBoard* b = makeGrid(0, c.mode, 16);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            LevelsTile* t = tileAt(b, r, col);
            int id = t->getTileId();
            bool passed = id == 0 || id == 5 || id == 15;
            EXPECT_EQ(t->isUnlocked(), passed);
            EXPECT_EQ(widgets_test::pictureOf(t->getTileButton()->getContentSprite()),
                      passed ? c.passedPicture : "TileLocked.png")
                << id;
        }
    }
    // Despite its name, this call takes the passed look away: id 0 was passed, and afterwards it
    // shows the locked picture and answers false.
    b->markAllTilesAsUnlocked();
    EXPECT_EQ(widgets_test::pictureOf(tileAt(b, 3, 0)->getTileButton()->getContentSprite()), "TileLocked.png");
    EXPECT_FALSE(tileAt(b, 3, 0)->isUnlocked());
}

INSTANTIATE_TEST_SUITE_P(Modes, GridPictures,
                         ::testing::Values(PictureCase{GAME_MODE_CLASSIC, "TileHighest.png"},
                                           PictureCase{GAME_MODE_GOLD, "TileGold.png"}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return info.param.mode == GAME_MODE_GOLD ? std::string("gold") : std::string("classic");
                         });

TEST_F(GridTest, ClassicProgressDoesNotShowInGold) {
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList({0}));
    // Id 0 is passed in classic only, and the gold grid reads the other key.
    LevelsBoard* b = makeGrid(0, GAME_MODE_GOLD, 16);
    EXPECT_FALSE(tileAt(b, 3, 0)->isUnlocked());
}

TEST_F(GridTest, ChangingPagesRebuildsEveryCellAndSurvivesTheOldData) {
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList({16}));
    LevelsBoard* b = makeGrid(0, GAME_MODE_CLASSIC, 20);
    auto next = std::make_unique<LevelsBoardData>(1, GAME_MODE_CLASSIC);
    next->numberOfLevels = 20;
    next->parentSize = Size(600, 1000);
    next->halfHeightLimit = false;
    // The board must have the new data before the old is destroyed on the next line, because from
    // then on it may use only the new.
    b->setBoardData(next.get());
    data.reset();  // the screen drops the first page's data
    int tiles = 0;
    // Every child is counted, so a tile left over from the full first page would push the total
    // above 4.
    for (Node* child : b->getChildren()) tiles += dynamic_cast<LevelsTile*>(child) != nullptr;
    EXPECT_EQ(tiles, 4);
    EXPECT_TRUE(tileAt(b, 3, 0)->isUnlocked());
    b->markAllTilesAsUnlocked();
    // The callback set on the first page still works after the change and reports the new page's
    // id, 16 + 2 - 1 = 17.
    harness->tap(widgets_test::worldCenter(tileAt(b, 3, 1)->getTileButton()));
    EXPECT_EQ(chosen, std::vector<int>{17});
    // The board still points at this data, so the fixture takes it over before the local owner
    // goes out of scope.
    data = std::move(next);
}

TEST_F(GridTest, PageQuestions) {
    LevelsBoardData d(2, GAME_MODE_CLASSIC);
    // Page 2 starts at id 32. With 32 levels the last id is 31 and the page is empty; the 33rd
    // level is its first.
    d.numberOfLevels = 32;
    EXPECT_TRUE(d.isChapterLevelsCommingSoon(2));
    d.numberOfLevels = 33;
    EXPECT_FALSE(d.isChapterLevelsCommingSoon(2));
    d.numberOfLevels = 0;
    EXPECT_TRUE(d.isChapterLevelsCommingSoon(0));

    std::vector<int> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(i * 3);
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList(ten));
    for (int page = 0; page < 3; ++page) {
        LevelsBoardData p(page, GAME_MODE_CLASSIC);
        // Ten passed levels, ids 0, 3 and so on up to 27, open pages 0 and 1 but not page 2.
        EXPECT_EQ(p.isCurrentBoardUnlocked(), page < 2) << page;
        // This looks the id up in the passed list whatever the page: 27 is in it and 28 is not.
        EXPECT_TRUE(p.isUnlockedWithId(27));
        EXPECT_FALSE(p.isUnlockedWithId(28));
    }
    EXPECT_EQ(LevelsBoardData(2, GAME_MODE_CLASSIC).getNumberOfLevelsToUnlockThisBoard(), 10);
}

TEST_F(GridTest, OtherModesReadNoProgressAndSayWhy) {
    // This mode has no stored progress to read. The constructor logs that, and id 0 then counts as
    // not passed.
    LevelsBoardData d(0, static_cast<GAME_MODE>(0));
    EXPECT_TRUE(harness->logContains("Could not load game data, file path not specified"));
    EXPECT_FALSE(d.isUnlockedWithId(0));
}

}  // namespace
