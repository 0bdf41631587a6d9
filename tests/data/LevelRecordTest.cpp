// One level record as the game reads it: the lenient cases the shipped and
// composed files never hold but a damaged or hand-edited file may. The
// expectations are what the game read before the record codec existed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "Rules/LevelDataModel.h"
#include "base/Log.h"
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

struct Lenient {
    const char* record;
    const char* layout;  // describe() of the start layout
    int number;
    const char* logged;  // a line the game logs reading it, "" for none
};

// The values are given top row first in the records and bottom row first in
// the expectations.
const Lenient kLenient[] = {
    // Value strings, each read the way a tile read it.
    {R"({"contents":["7","1-2","",  "-1","b3","d0",  "b","bd2","x5"],"initialSelected":{"x":1,"y":0}})",
     "3 7 | b0 b0 5 -1 b3 d0 7 1 0", 0, ""},
    {R"({"contents":["-1-","db3"," 42",  "+5","3b","99999999999",  "--1","-99999999999","0x1F"]})",
     "3 2 | -1 -2147483648 0 5 b0 2147483647 1 b0 42", 0, ""},
    {R"({"contents":[1,-0,"007","b-4","d","b 7","dd","1b","-"]})", "3 2 | d0 b0 0 b-4 d0 b7 1 0 7", 0, ""},
    // Lengths: the side follows the length, 3 unless it is 16 or 25.
    {R"({"number":2})", "3 2 | 0 0 0 0 0 0 0 0 0", 2, "is too short for its board"},
    {R"({"contents":{"a":1}})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is not an array"},
    {R"({"contents":"123456789"})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is not an array"},
    {R"({"contents":[1,2,3,4,5]})", "3 2 | 0 0 0 4 5 0 1 2 3", 0, "is too short for its board"},
    {R"({"contents":[]})", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "is too short for its board"},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10]})", "3 2 | 7 8 9 4 5 6 1 2 3", 0, ""},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]})", "3 2 | 7 8 9 4 5 6 1 2 3", 0, ""},
    {R"({"contents":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"initialSelected":{"x":3,"y":3}})",
     "4 3 | 13 14 15 16 9 10 11 12 5 6 7 8 1 2 3 4", 0, ""},
    // Elements that are neither integers nor strings read 0.
    {R"({"contents":[1.5,true,null,[1],{},3000000000,-3000000000,1e2,2]})", "3 2 | 0 0 2 0 0 0 0 0 0", 0,
     "neither an integer nor a string"},
    // The start tile: "x" the column, "y" the row from the top.
    {R"({"contents":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":0}})",
     "5 20 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"initialSelected":{"x":1}})",
     "5 10 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":"1","y":0}})", "3 0 | 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":1.0,"y":1}})", "3 0 | 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":[1,1]})", "3 0 | 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":3,"y":0}})", "3 -1 | 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":-1}})", "3 -1 | 0 0 0 0 0 0 0 0 0", 0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":2147483647}})", "3 -1 | 0 0 0 0 0 0 0 0 0",
     0, ""},
    {R"({"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":-2147483648,"y":-2147483648}})",
     "3 -1 | 0 0 0 0 0 0 0 0 0", 0, ""},
    // Members of the wrong type count as missing; of a name given twice the
    // first counts.
    {R"({"number":"4","contents":[1,1,1,1,1,1,1,1,1]})", "3 2 | 1 1 1 1 1 1 1 1 1", 0, ""},
    {R"({"number":4.5,"contents":[1,1,1,1,1,1,1,1,1]})", "3 2 | 1 1 1 1 1 1 1 1 1", 0, ""},
    {R"({"number":3,"number":5,"contents":[1,1,1,1,1,1,1,1,1],"contents":[2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2]})",
     "3 2 | 1 1 1 1 1 1 1 1 1", 3, ""},
    {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"x":2,"y":0,"y":2}})",
     "3 6 | 1 1 1 1 1 1 1 1 1", 0, ""},
    {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":0},"initialSelected":{"x":2,"y":2}})",
     "3 6 | 1 1 1 1 1 1 1 1 1", 0, ""},
    // A record that is no object is an empty board.
    {R"([1,2,3,4,5,6,7,8,9])", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "level record is not a JSON object"},
    {R"("level")", "3 2 | 0 0 0 0 0 0 0 0 0", 0, "level record is not a JSON object"},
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
    }
}

}  // namespace
