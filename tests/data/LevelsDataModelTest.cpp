// The level catalogue: paging, the next-level rule, hostile text and the
// lifetime of the records it hands out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/BoardData.h"
#include "Data/LevelsDataModel.h"
#include "Data/UserScoreModel.h"
#include "DataTestSupport.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"
#include "services/Files.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

using datatest::catalogueText;
using datatest::passedText;
using datatest::TempDir;

// Fixture for the catalogue tests below: they write level text into a temporary directory, load it
// through a LevelsDataModel, and put player progress straight into the settings store. googletest
// builds a new fixture object for each test, so the directory and the file counter start afresh
// each time.
class CatalogueTest : public ::testing::Test {
protected:
    // A loaded catalogue over text written to a file of its own.
    std::unique_ptr<LevelsDataModel> load(const std::string& text) {
        // The counter is read and then raised, so two loads in one test get different files. A
        // test that needs the path has to compose it from the counter before it calls load().
        const std::string path = dir.write("catalogue" + std::to_string(files++) + ".json", text);
        auto catalogue = std::make_unique<LevelsDataModel>(DATA_SOURCE_FILE, path);
        catalogue->loadData();
        return catalogue;
    }
    // Stores the text as it stands under any settings key. Most callers pass a comma-separated
    // list of passed level indexes, but one test stores a whole level list this way.
    void setPassed(const std::string& key, const std::string& text) {
        engine::Settings::getInstance()->setStringForKey(key, text);
    }

    // Members are built in this order and destroyed in reverse, so the harness is up before the
    // directory is made and outlives it.
    engine::testing::Harness harness;
    TempDir dir;
    int files = 0;
};

// The expected pages follow 1 + levels / 16 in integer division: 15 levels give 1 page, 16 give 1
// + 1 = 2, and 40 give 1 + 2 = 3. An exactly full page is therefore followed by one more, and an
// empty catalogue still has one.
TEST_F(CatalogueTest, PagingFollowsTheLevelCount) {
    struct Case {
        int levels, pages;
    };
    for (const Case c : {Case{0, 1}, Case{15, 1}, Case{16, 2}, Case{32, 3}, Case{40, 3}}) {
        auto catalogue = load(catalogueText(c.levels));
        EXPECT_EQ(catalogue->getNumberOfLevels(), c.levels);
        EXPECT_EQ(catalogue->getNumberOfPages(), c.pages) << c.levels;
        // Runs from one below the first index to one past the last. With no levels, index -1 would
        // equal levels - 1, which is why the expectation also asks for levels > 0.
        for (int i = -1; i <= c.levels; ++i) {
            EXPECT_EQ(catalogue->isLastLevelInAllChapters(i), c.levels > 0 && i == c.levels - 1)
                << c.levels << " levels, index " << i;
        }
    }
}

TEST_F(CatalogueTest, MissingFileHasNoLevelsAndOnePage) {
    // Counts calls of the response callback; a load that finds no file must return without calling
    // it.
    int calls = 0;
    LevelsDataModel catalogue([&](DATA_RESPONSE_TYPES) { ++calls; }, DATA_SOURCE_FILE, dir.file("nope.json"));
    catalogue.loadData();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(catalogue.getNumberOfLevels(), 0);
    EXPECT_EQ(catalogue.getNumberOfPages(), 1);
    EXPECT_FALSE(catalogue.isLastLevelInAllChapters(0));
}

TEST_F(CatalogueTest, RecordsWrapTheElementAtTheirIndex) {
    auto catalogue = load(catalogueText(20));
    std::unique_ptr<LevelDataModel> record(catalogue->getLevelDataAtIndex(17));
    // The number in the generated text is the index plus one, so index 17 carries number 18. An
    // off-by-one in the lookup would show here.
    EXPECT_EQ(record->getLevelNumber(), 18);
    // The caller fills these in.
    EXPECT_EQ(record->getLevelIndex(), 0);
    EXPECT_EQ(record->getLevelsCount(), 0);
    // Rows count from the bottom, so row 2, column 0 of a 3 x 3 board is the first entry of
    // "contents". The generated text puts the level's index there.
    EXPECT_EQ(record->getBoardData()->getTileValueForAt(tilePosition(2, 0)), "17");
}

// The decoded element at an index; outside the catalogue a record with no
// members, as the records handed out there.
TEST_F(CatalogueTest, LevelObjectIsTheDecodedElementAtItsIndex) {
    auto catalogue = load(catalogueText(20));
    const LevelValues object = catalogue->getLevelObjectAtIndex(17);
    EXPECT_EQ(object.number, 18);
    // The plain values and the record object are two ways to the same element and must agree; the
    // next line makes sure that the comparison can tell neighbouring levels apart.
    EXPECT_EQ(object, catalogue->getLevelDataAtIndex(17)->getValues());
    EXPECT_NE(object, catalogue->getLevelObjectAtIndex(16));
    // One below the range, one past the end of the 20 levels, and a very large index, all of which
    // must give default values.
    for (int index : {-1, 20, 1 << 30})
        EXPECT_EQ(catalogue->getLevelObjectAtIndex(index), LevelValues{}) << index;
}

// A file that is no catalogue: no levels, one log line that names the file
// and what is wrong, and no call may read outside what was parsed. A record
// that is no level refuses the whole file: the levels after it would move
// to other chapters and other progress.
TEST_F(CatalogueTest, DamagedFilesHaveNoLevelsAndOneLineNamingThem) {
    struct Case {
        std::string text;
        // Only a fragment of the expected problem text; it may stand anywhere in what getProblem()
        // returns.
        const char* problem;
    };
    const std::string cell9 = "\"contents\":[1,1,1,1,1,1,1,1,1]";
    // The text with a NUL byte is given its length, since a plain literal would end at that byte.
    // The two nesting cases differ in their ending: unclosed brackets count as cut short, while a
    // million balanced ones parse and are then refused as a record that is a list. Records and
    // cells are counted from 1, so the "x" at array position 4 is cell 5. With several bad records
    // the first is described and the others are only counted: 7 is record 2, and {} makes the "1
    // more".
    const std::vector<Case> cases = {
        {"\x01\x02 garbage", "it is not valid JSON (Invalid value. at offset 0)"},
        {"{\"contents\":[1,2,3]}", "it is an object, not a list of levels"},
        {"42", "it is a number, not a list of levels"},
        {"\"levels\"", "it is a string, not a list of levels"},
        {"[{\"number\":1,\"contents\":[1,2", "the text ends too early, as if cut short"},
        {std::string(100000, '['), "the text ends too early, as if cut short"},
        {"[{}] trailing", "it is not valid JSON"},
        {"[1e999]", "it is not valid JSON (Number too big"},
        {"[\"\\ud800\"]x", "it is not valid JSON"},
        {std::string("[\0]", 3), "it is not valid JSON (A NUL byte"},
        {" \n ", "it is not valid JSON (The document is empty."},
        {"[]", "it holds no levels"},
        {"", "it is empty"},
        {std::string(1000000, '[') + std::string(1000000, ']'),
         "record 1 of 1 is no level: it is a list, not an object"},
        {"[{" + cell9 + "}, 7, {}]",
         "record 2 of 3 is no level: it is a number, not an object (1 more records are no levels)"},
        {"[{\"number\":1}]", "record 1 of 1 is no level: it has no \"contents\""},
        {"[{\"contents\":\"1,1,1\"}]", "its \"contents\" is a string, not a list"},
        {"[{\"contents\":[1,1,1,1,1,1,1]}]", "its \"contents\" holds 7 cells, not 9, 16 or 25"},
        {"[{\"contents\":[1,1,null,1,1,1,1,1,1]}]", "cell 3 of its \"contents\" is null"},
        {"[{\"contents\":[1,1,1,1,\"x\",1,1,1,1]}]", "cell 5 of its \"contents\" is no tile value"},
        {"[{\"contents\":[1,1,1,1,1.5,1,1,1,1]}]", "cell 5 of its \"contents\" is no tile value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        engine::Log::clear();
        // Must come before load(), which raises the counter; composed afterwards, the path would
        // name a file that was not written.
        const std::string path = dir.file("catalogue" + std::to_string(files) + ".json");
        auto catalogue = load(c.text);
        EXPECT_EQ(catalogue->getNumberOfLevels(), 0);
        EXPECT_EQ(catalogue->getNumberOfPages(), 1);
        EXPECT_NE(catalogue->getProblem().find(c.problem), std::string::npos) << catalogue->getProblem();
        // The first count wants the full message once, the second wants the path once in the whole
        // log. Together they rule out a second line about the same file.
        EXPECT_EQ(engine::Log::count("Cannot load " + path + ": " + catalogue->getProblem()), 1u);
        EXPECT_EQ(engine::Log::count(path), 1u);
        EXPECT_FALSE(engine::Log::contains("GetParseError"));
        // With no levels, index 0 still yields a record, whose empty board has the default side of
        // 3, and the next-level call also returns a record. Only getPlayableLevelAtIndex answers
        // with null, so its callers have to check.
        std::unique_ptr<LevelDataModel> record(catalogue->getLevelDataAtIndex(0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getBoardData()->getNumberOfRows(), 3);
        std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(0, GAME_MODE_CLASSIC));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getLevelIndex(), 0);
        EXPECT_EQ(next->getLevelsCount(), 0);
        EXPECT_EQ(catalogue->getPlayableLevelAtIndex(0), nullptr);
    }
}

// What cannot be read at all is named too, and the owner hears nothing.
TEST_F(CatalogueTest, FilesThatCannotBeReadAreNamed) {
    const std::string fifo = dir.file("fifo.json");
    // Opening a FIFO for reading normally waits for a writer, and this one has none, so the loader
    // has to find out what kind of file it is before it opens it that way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.json");
    std::filesystem::create_directory(folder);
    // A bare name is looked up under the resource root, so its problem text names that folder,
    // while a full path that is missing only says "no such file".
    const std::string root = engine::Files::getInstance()->getResourceRoot();
    struct Case {
        std::string name, named, problem;
    };
    const Case cases[] = {
        {fifo, fifo, "it is a FIFO"},
        {folder, folder, "it is a directory"},
        {dir.file("nope.json"), dir.file("nope.json"), "no such file"},
        {"nope.json", "nope.json", "not found in " + root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        int calls = 0;
        LevelsDataModel catalogue([&](DATA_RESPONSE_TYPES) { ++calls; }, DATA_SOURCE_FILE, c.name);
        catalogue.loadData();  // a FIFO without a writer must not block here
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(catalogue.getNumberOfLevels(), 0);
        // rfind with position 0 can match only at the start, so this is a prefix test: the problem
        // has to begin with the expected text.
        EXPECT_EQ(catalogue.getProblem().rfind(c.problem, 0), 0u) << catalogue.getProblem();
        EXPECT_EQ(engine::Log::count("Cannot load " + c.named + ": " + catalogue.getProblem()), 1u);
        EXPECT_EQ(engine::Log::lines().size(), 1u);
    }
}

// The gold editor's palette is one row of four: a board of any size counts
// there, but its cells must still be tile values.
TEST_F(CatalogueTest, APaletteMayHoldABoardOfAnySize) {
    const std::string text = "[{\"contents\":[0,\"b0\",\"d0\",0]}]";
    // The same four cells under the default rules are refused, which shows that the setting below
    // is what lets them in.
    auto strict = load(text);
    EXPECT_EQ(strict->getNumberOfLevels(), 0);
    const std::string path = dir.write("palette.json", text);
    // The second palette has a list as a cell. Lifting the size rule must not lift the check on
    // cells, so it ends with 0 levels.
    for (const auto& [palette, levels] :
         {std::pair{text, 1}, std::pair{std::string("[{\"contents\":[0,[]]}]"), 0}}) {
        dir.write("palette.json", palette);
        LevelsDataModel any(DATA_SOURCE_FILE, path);
        // Set before loadData(), because the size check is part of loading and decides how many
        // levels there are.
        any.setAcceptsAnyBoardSize(true);
        any.loadData();
        EXPECT_EQ(any.getNumberOfLevels(), levels) << palette;
    }
}

TEST_F(CatalogueTest, IndexesOutsideTheCatalogueNeverReadPastIt) {
    auto catalogue = load(catalogueText(5));
    // Valid indexes are 0 to 4. Each of these gives an empty record when asked for directly, but
    // the next level after any of them is the first one, with index 0 and number 1.
    for (int index : {-1, 5, 6, 1 << 30}) {
        std::unique_ptr<LevelDataModel> record(catalogue->getLevelDataAtIndex(index));
        EXPECT_EQ(record->getValues(), LevelValues{}) << index;
        EXPECT_EQ(record->getLevelNumber(), 0);
        std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(index, GAME_MODE_CLASSIC));
        EXPECT_EQ(next->getLevelIndex(), 0) << index;
        EXPECT_EQ(next->getLevelNumber(), 1);
    }
}

// One row of the next-level table: the catalogue size, the stored progress, the index just played
// and the index that should follow.
struct NextCase {
    // Becomes part of the googletest name, so it has to be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int levels;
    std::string passed;  // "lpass"
    int index;
    int expected;
};

// Takes the fixture's load() and setPassed() and adds the table row as the test parameter.
class NextLevelTest : public CatalogueTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevelTest, ChoosesTheLevelToPlayNext) {
    const NextCase& c = GetParam();
    setPassed(SettingsKeys::lpass.name, c.passed);
    auto catalogue = load(catalogueText(c.levels));
    std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(c.index, GAME_MODE_CLASSIC));
    EXPECT_EQ(next->getLevelIndex(), c.expected);
    // The level count comes from the catalogue and is filled in on the record, unlike on records
    // from getLevelDataAtIndex, where it stays 0.
    EXPECT_EQ(next->getLevelsCount(), c.levels);
    // The record wraps the element of the chosen index.
    EXPECT_EQ(next->getLevelNumber(), c.expected + 1);
}

// Pages hold 16 levels, so index 15 ends the first page. Inside a page the next index follows
// whatever is passed: 3 leads to 4, and 38 to 39 with no progress. At a page end progress decides:
// indexes 0 to 7 plus 15 make nine passes and lead back to the first unpassed level, 8, while a
// tenth pass opens index 16. The last level of 40 wraps to 0. In a catalogue of exactly 16, index
// 15 leads to an unpassed level if there is one, and otherwise to itself.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, NextLevelTest,
    ::testing::Values(
        NextCase{"MiddleOfAPage", 40, "3", 3, 4},
        NextCase{"LockedPageGoesBackToTheFirstUnpassed", 40, "0,1,2,15", 15, 3},
        NextCase{"LockedPageSkipsPassedOnesInAnyOrder", 40, "15,2,0,1,3,4", 15, 5},
        NextCase{"NinePassedStillLocked", 40, passedText(0, 8) + ",15", 15, 8},
        NextCase{"TenPassedUnlocksThePage", 40, passedText(0, 9) + ",15", 15, 16},
        NextCase{"PassesOnLaterPagesCountToo", 48, passedText(16, 20), 31, 32},
        NextCase{"SecondToLastLeadsToTheLast", 40, "", 38, 39},
        NextCase{"LastLevelStartsAgainAtTheFirst", 40, passedText(0, 40), 39, 0},
        NextCase{"LastOfAFullPageWithEverythingPassedReplays", 16, passedText(0, 16), 15, 15},
        NextCase{"LastOfAFullPageUnpassedLevelFirst", 16, passedText(1, 15), 15, 0}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, LockedPageLogsEachIdLookedAt) {
    setPassed(SettingsKeys::lpass.name, "0,1,2,15");
    auto catalogue = load(catalogueText(40));
    // Cleared after loading, so that only lines from the next-level search are counted.
    engine::Log::clear();
    std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(15, GAME_MODE_CLASSIC));
    // The search for the first unpassed level starts at 0 and logs each index it tries. 0, 1 and 2
    // are passed, 3 is not, so it stops there and 4 must not appear.
    for (int id = 0; id <= 3; ++id) EXPECT_EQ(engine::Log::count("id " + std::to_string(id)), 1u) << id;
    EXPECT_FALSE(engine::Log::contains("id 4"));
}

TEST_F(CatalogueTest, ModesKeepTheirOwnProgress) {
    // Gold progress has a settings key of its own. All 16 levels are passed there while classic
    // has none.
    setPassed(SettingsKeys::lpass_mode2.name, passedText(0, 16));
    auto catalogue = load(catalogueText(16));
    EXPECT_TRUE(catalogue->allLevelsPassed(GAME_MODE_GOLD));
    EXPECT_FALSE(catalogue->allLevelsPassed(GAME_MODE_CLASSIC));
    // Progress is read from the settings at each call, not kept from loading: the same catalogue
    // object answers differently after the store changes. 15 of 16 passes are not enough.
    setPassed(SettingsKeys::lpass.name, passedText(0, 15));
    EXPECT_FALSE(catalogue->allLevelsPassed(GAME_MODE_CLASSIC));
    setPassed(SettingsKeys::lpass.name, passedText(0, 16));
    EXPECT_TRUE(catalogue->allLevelsPassed(GAME_MODE_CLASSIC));

    // Gold progress opens no classic page: page 1 stays locked in classic.
    setPassed(SettingsKeys::lpass.name, "15");
    std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(15, GAME_MODE_CLASSIC));
    EXPECT_EQ(next->getLevelIndex(), 0);
}

TEST_F(CatalogueTest, RecordsStayValidAfterTheTextIsReloaded) {
    const std::string path = dir.write("reload.json", catalogueText(3));
    LevelsDataModel catalogue(DATA_SOURCE_FILE, path);
    catalogue.loadData();
    std::unique_ptr<LevelDataModel> first(catalogue.getLevelDataAtIndex(2));
    // A plain pointer into the first record, kept across the reload; it can be used only as long
    // as that record lives.
    BoardData* oldBoard = first->getBoardData();

    dir.write("reload.json", "[{\"number\":9,\"contents\":[9,9,9,9,9,9,9,9,9]}]");
    // Loading again replaces the catalogue's levels, from three to one, under records that were
    // already handed out.
    catalogue.loadData();
    EXPECT_EQ(catalogue.getNumberOfLevels(), 1);
    std::unique_ptr<LevelDataModel> second(catalogue.getLevelDataAtIndex(0));
    EXPECT_EQ(second->getLevelNumber(), 9);

    // The old record still reads the text it came from.
    EXPECT_EQ(first->getLevelNumber(), 3);
    EXPECT_EQ(oldBoard->getTileValueForAt(tilePosition(2, 0)), "2");
}

TEST_F(CatalogueTest, RecordsOutliveTheirCatalogue) {
    auto catalogue = load(catalogueText(20));
    std::unique_ptr<LevelDataModel> next(catalogue->getNextLevelDataAfter(3, GAME_MODE_CLASSIC));
    // Destroys the catalogue while the record is still held. What follows index 3 is index 4, so
    // the record must go on reading number 5 and first cell "4".
    catalogue.reset();
    EXPECT_EQ(next->getLevelNumber(), 5);
    EXPECT_EQ(next->getBoardData()->getTileValueForAt(tilePosition(2, 0)), "4");
}

// Every value of a record survives its text going, in either way; a cell
// that is neither integer nor string still reads "0", logged once.
TEST_F(CatalogueTest, RecordsKeepEveryValueWhenTheirTextIsGone) {
    // A mix of cell forms: integers, a negative one, dark and dead strings, an empty string and a
    // null. The start has y 0, the top row, which becomes row 2 when counted from the bottom,
    // hence position (2, 2).
    const std::string level =
        "{\"number\":7,\"contents\":[5,\"b2\",null,\"d0\",-1,\"\",3,4,6],"
        "\"initialSelected\":{\"x\":2,\"y\":0},\"par\":4,\"solution\":\"RDDL\"}";
    // What each cell should read as text, in the order of "contents". The null becomes "0", but
    // the empty string stays empty.
    const std::vector<std::string> cells = {"5", "b2", "0", "d0", "-1", "", "3", "4", "6"};
    // The two ways the text can go: the catalogue is destroyed, or it lives on and is given other
    // text.
    for (const bool destroy : {false, true}) {
        // From the settings store: a file with such cells is refused whole.
        setPassed("oddLevels", "[" + level + "," + level + "]");
        auto catalogue = std::make_unique<LevelsDataModel>(DATA_SOURCE_SETTINGS, "oddLevels");
        catalogue->loadData();
        // This record makes its board before the text goes, while the other one is first asked for
        // its board afterwards. Both must give the same values.
        std::unique_ptr<LevelDataModel> played = catalogue->getPlayableLevelAtIndex(1);
        ASSERT_NE(played, nullptr);
        BoardData* madeBefore = played->getBoardData();
        std::unique_ptr<LevelDataModel> untouched = catalogue->getLevelDataAtIndex(0);
        if (destroy) {
            catalogue.reset();
        } else {
            // Replaces the text directly, with no file or settings key involved. The count of 1
            // confirms that the old two-level list is gone.
            catalogue->setFileDataResponse("[{\"number\":1,\"contents\":[1,1,1,1,1,1,1,1,1]}]");
            ASSERT_EQ(catalogue->getNumberOfLevels(), 1);
        }
        for (LevelDataModel* record : {played.get(), untouched.get()}) {
            engine::Log::setEcho(false);
            // Cleared for each record, so the count below belongs to one record alone.
            engine::Log::clear();
            EXPECT_EQ(record->getLevelNumber(), 7) << destroy;
            EXPECT_EQ(record->getFirstActiveTilePos(), tilePosition(2, 2)) << destroy;
            EXPECT_EQ(record->getPar(), 4) << destroy;
            EXPECT_EQ(record->getSolution(), "RDDL") << destroy;
            BoardData* values = record->getBoardData();
            EXPECT_EQ(values->initialPosition, tilePosition(2, 2));
            // Reads the board twice to show that the odd cell is logged on the first reading only.
            // Entry i sits at row 2 - i / 3 and column i % 3: entry 5, the empty string, is at row
            // 1, column 2.
            for (int pass = 0; pass < 2; ++pass)
                for (int i = 0; i < 9; ++i)
                    EXPECT_EQ(values->getTileValueForAt(tilePosition(2 - i / 3, i % 3)),
                              cells[static_cast<std::size_t>(i)])
                        << destroy << " cell " << i;
            // One line is expected even for the record whose board was made before the log was
            // cleared, so the message comes from reading the cell and not from making the board.
            EXPECT_EQ(engine::Log::count("BoardData"), 1u) << destroy;
        }
        // Asking again returns the same board object, so a pointer taken earlier stays usable for
        // the life of the record. Index and count were also fixed when the record was handed out,
        // and still say 1 of 2 after the catalogue has changed.
        EXPECT_EQ(played->getBoardData(), madeBefore);
        EXPECT_EQ(played->getLevelIndex(), 1);
        EXPECT_EQ(played->getLevelsCount(), 2);
    }
}

TEST_F(CatalogueTest, ShippedCataloguesReadAsLevels) {
    int found = 0;
    for (const char* name : {"levels.json", "levels_mode2.json", "tutorials.json", "tutorials_mode2.json"}) {
        LevelsDataModel catalogue(DATA_SOURCE_FILE, name);
        // Cleared for each file, so that a log line is blamed on the catalogue that caused it.
        engine::Log::clear();
        catalogue.loadData();
        // A catalogue that is not valid after loading is passed over without failing; the test
        // reports itself skipped only if none of the four is valid.
        if (!catalogue.isFileDataResponseValid()) continue;
        ++found;
        EXPECT_FALSE(engine::Log::contains("GetParseError")) << name;
        const int n = catalogue.getNumberOfLevels();
        EXPECT_GT(n, 0) << name;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<LevelDataModel> record(catalogue.getLevelDataAtIndex(i));
            // Boards are square, so the row count is the side: 3, 4 or 5 for 9, 16 or 25 cells.
            const int side = record->getBoardData()->getNumberOfRows();
            EXPECT_TRUE(side >= 3 && side <= 5) << name << " " << i;
        }
        EXPECT_FALSE(engine::Log::contains("BoardData:")) << name;
    }
    if (found == 0) GTEST_SKIP() << "no catalogue files under Resources/ yet";
}

}  // namespace
