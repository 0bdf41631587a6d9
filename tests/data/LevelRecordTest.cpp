// One level record as the game reads it: the lenient cases the shipped and
// composed files never hold but a damaged or hand-edited file may. The
// expectations are what the game read before the record codec existed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "../common/GameInstall.h"
#include "Data/LevelComposeData.h"
#include "Data/LevelDataModel.h"
#include "base/Log.h"
#include "record/LevelRecord.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

// "side start | cells in cell order (row 0 first)", a dark cell as b<value>
// and a dead one as d<value>.
std::string describe(const puzzle::Layout<int>& l) {
    std::string s = std::to_string(l.side) + " " + std::to_string(l.start) + " |";
    for (int i = 0; i < l.cells(); ++i) {
        s += ' ';
        if (l.kind[i] == puzzle::Kind::Dark) s += 'b';
        if (l.kind[i] == puzzle::Kind::Dead) s += 'd';
        s += std::to_string(l.value[i]);
    }
    return s;
}

// The findings as "name@element", in order.
std::string findingsOf(const puzzle::record::Record& r) {
    static const char* const names[] = {
        "NotAnObject",  "NumberNotInteger",   "NoContents",        "ContentsNotArray", "ContentsLength",
        "CellLoose",    "CellNotIntOrString", "StartNotObject",    "StartLacksXY",     "StartNotIntegers",
        "StartOutside", "ParNotInteger",      "SolutionNotString", "Duplicate"};
    std::string s;
    for (const puzzle::record::Finding& f : r.findings) {
        if (!s.empty()) s += ' ';
        s += names[static_cast<int>(f.what)];
        if (f.element >= 0) s += "@" + std::to_string(f.element);
    }
    return s;
}

struct Lenient {
    const char* record;
    const char* layout;  // describe() of the start layout
    int number;
    const char* logged;    // a line the game logs reading it, "" for none
    const char* findings;  // what the codec finds odd in it
};

// The values are given top row first in the records and bottom row first in
// the expectations.
const Lenient kLenient[] = {
    // Value strings, each read the way a tile read it.
    {R"({"contents":["7","1-2","",  "-1","b3","d0",  "b","bd2","x5"],"initialSelected":{"x":1,"y":0}})",
     "3 7 | b0 b0 5 -1 b3 d0 7 1 0", 0, "", "CellLoose@1 CellLoose@2 CellLoose@6 CellLoose@7 CellLoose@8"},
    {R"({"contents":["-1-","db3"," 42",  "+5","3b","99999999999",  "--1","-99999999999","0x1F"]})",
     "3 2 | -1 -2147483648 0 5 b0 2147483647 1 b0 42", 0, "",
     "CellLoose@0 CellLoose@1 CellLoose@2 CellLoose@3 CellLoose@4 CellLoose@5 CellLoose@6 CellLoose@7 "
     "CellLoose@8"},
    {R"({"contents":[1,-0,"007","b-4","d","b 7","dd","1b","-"]})", "3 2 | d0 b0 0 b-4 d0 b7 1 0 7", 0, "",
     "CellLoose@4 CellLoose@5 CellLoose@6 CellLoose@7 CellLoose@8"},
    // Lengths: the side follows the length, 3 unless it is 16 or 25.
    {R"({"number":2})", "3 2 | 0 0 0 0 0 0 0 0 0", 2, "is too short for its board", "NoContents"},
    {R"({"contents":{"a":1}})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is not an array", "ContentsNotArray"},
    {R"({"contents":"123456789"})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is not an array", "ContentsNotArray"},
    {R"({"contents":[1,2,3,4,5]})", "3 2 | 0 0 0 4 5 0 1 2 3", 0, "is too short for its board",
     "ContentsLength"},
    {R"({"contents":[]})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is too short for its board", "ContentsLength"},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10]})", "3 2 | 7 8 9 4 5 6 1 2 3", 0, "", "ContentsLength"},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]})", "3 2 | 7 8 9 4 5 6 1 2 3", 0, "",
     "ContentsLength"},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"initialSelected":{"x":3,"y":3}})",
     "4 3 | 13 14 15 16 9 10 11 12 5 6 7 8 1 2 3 4", 0, "", ""},
    // Elements that are neither integers nor strings read 0.
    {R"({"contents":[1.5,true,null,[1],{},3000000000,-3000000000,1e2,2]})", "3 2 | 0 0 2 0 0 0 0 0 0", 0,
     "neither an integer nor a string",
     "CellNotIntOrString@0 CellNotIntOrString@1 CellNotIntOrString@2 CellNotIntOrString@3 "
     "CellNotIntOrString@4 CellNotIntOrString@5 CellNotIntOrString@6 CellNotIntOrString@7"},
    // The start tile: "x" the column, "y" the row from the top.
    {R"({"contents":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":0}})",
     "5 20 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0, "", ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"initialSelected":{"x":1}})",
     "5 10 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0, "", "StartLacksXY"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":"1","y":0}})", "3 0 | 0 0 0 0 0 0 0 0 0", 0,
     "", "StartNotIntegers"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":1.0,"y":1}})", "3 0 | 0 0 0 0 0 0 0 0 0", 0,
     "", "StartNotIntegers"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":[1,1]})", "3 0 | 0 0 0 0 0 0 0 0 0", 0, "",
     "StartNotObject"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":3,"y":0}})", "3 -1 | 0 0 0 0 0 0 0 0 0", 0, "",
     "StartOutside"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":-1}})", "3 -1 | 0 0 0 0 0 0 0 0 0", 0,
     "", "StartOutside"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":2147483647}})",
     "3 -1 | 0 0 0 0 0 0 0 0 0", 0, "", "StartOutside"},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":-2147483648,"y":-2147483648}})",
     "3 -1 | 0 0 0 0 0 0 0 0 0", 0, "", "StartOutside"},
    // Members of the wrong type count as missing; of a name given twice the
    // first counts.
    {R"({"number":"4","contents":[1,1,1,1,1,1,1,1,1]})", "3 2 | 1 1 1 1 1 1 1 1 1", 0, "",
     "NumberNotInteger"},
    {R"({"number":4.5,"contents":[1,1,1,1,1,1,1,1,1]})", "3 2 | 1 1 1 1 1 1 1 1 1", 0, "",
     "NumberNotInteger"},
    {R"({"number":3,"number":5,"contents":[1,1,1,1,1,1,1,1,1],"contents":[2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2]})",
     "3 2 | 1 1 1 1 1 1 1 1 1", 3, "", "Duplicate Duplicate"},
    {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"x":2,"y":0,"y":2}})",
     "3 6 | 1 1 1 1 1 1 1 1 1", 0, "", "Duplicate Duplicate"},
    {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":0},"initialSelected":{"x":2,"y":2}})",
     "3 6 | 1 1 1 1 1 1 1 1 1", 0, "", "Duplicate"},
    // A record that is no object is an empty board.
    {R"([1,2,3,4,5,6,7,8,9])", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "level record is not a JSON object",
     "NotAnObject"},
    {R"("level")", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "level record is not a JSON object", "NotAnObject"},
};

TEST(LevelRecord, TheGameReadsLenientRecordsAsBefore) {
    engine::testing::Harness harness;
    for (const Lenient& c : kLenient) {
        SCOPED_TRACE(c.record);
        // Parsed as it stands, duplicates kept, to show which one counts.
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(c.record).HasParseError());
        engine::Log::clear();
        LevelDataModel record(doc);
        EXPECT_EQ(describe(record.getBoardData()->getStartLayout()), c.layout);
        EXPECT_EQ(record.getLevelNumber(), c.number);
        if (*c.logged) {
            EXPECT_TRUE(engine::Log::contains(c.logged));
        } else {
            EXPECT_TRUE(engine::Log::lines().empty()) << engine::Log::lines().front();
        }
        // The codec's own reading is the same, and says what is odd.
        const puzzle::record::Record read = puzzle::record::read(doc);
        EXPECT_EQ(describe(read.layout), c.layout);
        EXPECT_EQ(read.number.value_or(0), c.number);
        EXPECT_EQ(findingsOf(read), c.findings);
    }
}

// Two composed lists as the composer saved them before the codec: a 3 x 3
// and a 4 x 4 board, a gold board with dark and dead cells in both sizes,
// and one whose start lies outside its board. The classic list saves plain
// numbers and numbers its records first.
const char* const kComposedClassic =
    R"({"number------------------":1,"contents":[1,2,1,0,1,0,1,2,1],"initialSelected":{"x":1,"y":0}},)"
    R"({"number------------------":2,"contents":[3,1,4,1,5,9,2,6,5,3,5,8,9,7,9,3],"initialSelected":{"x":3,"y":1}},)"
    R"({"number------------------":3,"contents":[1,2,1,0,1,1,2,2,3],"initialSelected":{"x":0,"y":2}},)"
    R"({"number------------------":4,"contents":[1,2,1,0,1,1,2,2,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,5],)"
    R"("initialSelected":{"x":4,"y":4}},)"
    R"({"number------------------":5,"contents":[1,2,1,0,1,1,2,2,3],"initialSelected":{"x":7,"y":-3}})";
const char* const kComposedGold =
    R"({"contents":[1,2,1,0,1,0,1,2,1],"initialSelected":{"x":1,"y":0}},)"
    R"({"contents":[3,1,4,1,5,9,2,6,5,3,5,8,9,7,9,3],"initialSelected":{"x":3,"y":1}},)"
    R"({"contents":[1,"b2",1,"d0",1,"b1",2,2,"b3"],"initialSelected":{"x":0,"y":2}},)"
    R"({"contents":[1,"b2",1,"d0",1,"b1",2,2,"b3",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"d5"],)"
    R"("initialSelected":{"x":4,"y":4}},)"
    R"({"contents":[1,"b2",1,"d0",1,"b1",2,2,"b3"],"initialSelected":{"x":7,"y":-3}})";

const char* const kComposedGoldLayouts[] = {
    "3 7 | 1 2 1 0 1 0 1 2 1",      "4 11 | 9 7 9 3 5 3 5 8 5 9 2 6 3 1 4 1",
    "3 0 | 2 2 b3 d0 1 b1 1 b2 1",  "5 4 | 1 1 1 1 d5 1 1 1 1 1 1 1 1 1 1 b1 2 2 b3 1 1 b2 1 d0 1",
    "3 -1 | 2 2 b3 d0 1 b1 1 b2 1",
};

TEST(LevelRecord, ComposedListsReadAndWriteTheirOwnBytes) {
    engine::testing::Harness harness;
    for (const char* key : {LevelComposeData::kClassicKey, LevelComposeData::kGoldKey}) {
        SCOPED_TRACE(key);
        const bool classic = std::string(key) == LevelComposeData::kClassicKey;
        const std::string saved = classic ? kComposedClassic : kComposedGold;
        rapidjson::Document list;
        ASSERT_FALSE(list.Parse(("[" + saved + "]").c_str()).HasParseError());
        ASSERT_EQ(list.Size(), 5u);

        // Read by the codec and by the game's data model, each record is the
        // board saved; written back by the codec it is the same text.
        std::string rewritten;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            SCOPED_TRACE(i);
            const puzzle::record::Record read = puzzle::record::read(list[i]);
            std::string expected = kComposedGoldLayouts[i];
            if (classic) {
                // Saved without kinds.
                for (std::size_t at; (at = expected.find_first_of("bd")) != std::string::npos;)
                    expected.erase(at, 1);
            }
            EXPECT_EQ(describe(read.layout), expected);
            LevelDataModel model(list[i]);
            EXPECT_EQ(describe(model.getBoardData()->getStartLayout()), expected);
            EXPECT_EQ(read.leading.size(), classic ? 1u : 0u);
            if (!rewritten.empty()) rewritten += ',';
            rewritten += puzzle::record::write(read);
        }
        EXPECT_EQ(rewritten, saved);

        // Saving the same boards anew gives the same list, byte for byte.
        engine::Settings::getInstance()->setStringForKey(key, "");
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            LevelDataModel model(list[i]);
            BoardData* values = model.getBoardData();
            ASSERT_TRUE(LevelComposeData(DATA_SOURCE_SETTINGS, key)
                            .saveLevelWithLayout(values->getStartLayout(), values));
        }
        EXPECT_EQ(engine::Settings::getInstance()->getStringForKey(key), saved);
    }
}

// Members the game does not read go back where they were, as they were.
TEST(LevelRecord, UnknownMembersSurviveAReadAndAWrite) {
    const std::string records[] = {
        R"({"by":"ana","v":2,"number":4,"contents":[1,"b2",3,"d0",5,6,7,8,9],"initialSelected":{"x":0,"y":1},)"
        R"("par":3,"solution":"RUL","tags":["warm","\u00e9t\u00e9"],"meta":{"a":[1,2.5,{"b":null}],"c":true}})",
        R"({"number------------------":12,"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":2,"y":2}})",
        R"({"contents":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":0},"deep":[[[[[]]]]],)"
        R"("big":123456789012345678,"neg":-9223372036854775808,"e":1e-7})",
    };
    for (const std::string& text : records) {
        SCOPED_TRACE(text);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError());
        const puzzle::record::Record read = puzzle::record::read(doc);
        const std::string written = puzzle::record::write(read);
        // The same members in the same order, with the same values.
        rapidjson::Document back;
        ASSERT_FALSE(back.Parse(written.c_str()).HasParseError()) << written;
        EXPECT_TRUE(back == doc) << written;
        EXPECT_EQ(puzzle::record::read(back), read) << written;
    }
    rapidjson::Document doc;
    doc.Parse(records[0].c_str());
    const puzzle::record::Record read = puzzle::record::read(doc);
    ASSERT_EQ(read.leading.size(), 2u);
    EXPECT_EQ(read.leading[0].name, "by");
    EXPECT_EQ(read.leading[0].json, "\"ana\"");
    ASSERT_EQ(read.trailing.size(), 2u);
    EXPECT_EQ(read.trailing[1].json, R"({"a":[1,2.5,{"b":null}],"c":true})");
    EXPECT_EQ(read.findings.size(), 0u);
}

}  // namespace
