// levelkit's strict reading of one record, and its writing: the whole
// message for every place where a record is not plainly what the game reads,
// and the bytes it writes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "Level.h"

using namespace levelkit;

namespace {

std::string parsed(const std::string& text, Mode mode, Level* out = nullptr) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    Level level;
    const std::string why = parseLevel(doc, mode, level);
    if (out) *out = level;
    return why;
}

const std::string kNine = "[1,1,1,1,1,1,1,1,1]";

}  // namespace

TEST(LevelRecordStrict, EveryRefusalKeepsItsWholeMessage) {
    struct Case {
        std::string text;
        Mode mode;
        const char* message;
    };
    const Case cases[] = {
        {"[1,2]", Mode::Classic, "is not a JSON object"},
        {R"({"number":"4","contents":[1]})", Mode::Classic, "\"number\" is not an integer"},
        {R"({"number":4})", Mode::Classic, "has no \"contents\""},
        {R"({"contents":"1,1"})", Mode::Classic, "\"contents\" is not an array"},
        {R"({"contents":[]})", Mode::Classic, "\"contents\" has 0 elements; a board needs 9, 16 or 25"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1,1]})", Mode::Classic,
         "\"contents\" has 10 elements; the game would read a 3 x 3 board from the first 9"},
        {R"({"contents":[1,1,1,1,1.5,1,1,1,1]})", Mode::Classic,
         "contents[4] is 1.5, not a number or a value string"},
        {R"({"contents":[1,1,true,1,1,1,1,1,1]})", Mode::Gold,
         "contents[2] is true, not a number or a value string"},
        {R"({"contents":[1,1,1,1,1,1,1,1,[2]]})", Mode::Gold,
         "contents[8] is an array, not a number or a value string"},
        {R"({"contents":[1,"1-2",1,1,1,1,1,1,1]})", Mode::Classic,
         "contents[1] is \"1-2\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"x3",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"x3\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"bd3",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"bd3\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"12345",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"12345\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"b00001",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"b00001\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"a\"\n",1,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"a\\x22\\x0a\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"contents":[1,"b3",1,1,1,1,1,1,1]})", Mode::Classic,
         "contents[1] is \"b3\"; classic levels hold plain numbers"},
        {R"({"contents":[1,1,1,1,5000,1,1,1,1]})", Mode::Classic,
         "contents[4] value 5000 is outside -99..999"},
        {R"({"contents":[1,1,1,1,"-100",1,1,1,1]})", Mode::Classic,
         "contents[4] value -100 is outside -99..999"},
        {R"({"contents":[1,1,1,1,"d1000",1,1,1,1]})", Mode::Gold,
         "contents[4] value 1000 is outside -99..999"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":3})", Mode::Classic,
         "\"initialSelected\" is not an object"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":1}})", Mode::Classic,
         "\"initialSelected\" lacks \"x\" or \"y\""},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":"1","y":0}})", Mode::Classic,
         "\"initialSelected\" \"x\" and \"y\" must be integers"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":3,"y":0}})", Mode::Classic,
         "the start cell lies outside the board"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":-2147483648}})", Mode::Classic,
         "the start cell lies outside the board"},
        {R"({"contents":["d1",1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":0}})", Mode::Gold,
         "the start cell is a dead cell"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"par":-3})", Mode::Classic,
         "\"par\" is not a non-negative integer"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"par":"3"})", Mode::Classic,
         "\"par\" is not a non-negative integer"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"solution":7})", Mode::Classic, "\"solution\" is not a string"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"solution":"RX"})", Mode::Classic,
         "\"solution\" holds a letter other than R, L, U and D"},
        // The first fault in reading order is the one named.
        {R"({"solution":7,"initialSelected":{"x":9,"y":9},"contents":[1,"x",1.5,1,1,1,1,1,1],"number":"a"})",
         Mode::Gold, "\"number\" is not an integer"},
        {R"({"solution":7,"initialSelected":{"x":9,"y":9},"contents":[1,"x",1.5,1,1,1,1,1,1]})", Mode::Gold,
         "contents[1] is \"x\"; expected a number, \"b<number>\" or \"d<number>\""},
        {R"({"solution":7,"initialSelected":{"x":9,"y":9},"contents":[1,1,1,1,1,1,1,1,1]})", Mode::Gold,
         "the start cell lies outside the board"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text, c.mode), c.message) << c.text;
}

// What the game reads plainly is taken, of a name given twice the first.
TEST(LevelRecordStrict, PlainRecordsReadAsTheGameReadsThem) {
    Level l;
    ASSERT_EQ(parsed(R"({"number":7,"contents":["-0","b-99","d0",999,"0042",-99,"b0",0,"d999"],)"
                     R"("initialSelected":{"x":2,"y":1},"par":0,"solution":"","note":{"by":"me"}})",
                     Mode::Gold, &l),
              "");
    EXPECT_EQ(l.number, 7);
    EXPECT_EQ(l.side, 3);
    EXPECT_EQ(l.start, 1 * 3 + 2);
    const int values[9] = {0, 0, 999, 999, 42, -99, 0, -99, 0};
    const Kind kinds[9] = {Kind::Dark,  Kind::Light, Kind::Dead, Kind::Light, Kind::Light,
                           Kind::Light, Kind::Light, Kind::Dark, Kind::Dead};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(l.value[i], values[i]) << i;
        EXPECT_EQ(l.kind[i], kinds[i]) << i;
    }
    EXPECT_EQ(l.par, 0);
    EXPECT_EQ(l.solution, "");

    ASSERT_EQ(parsed(R"({"contents":)" + kNine + R"(,"number":3,"number":"x","par":2,"par":-1})",
                     Mode::Classic, &l),
              "");
    EXPECT_EQ(l.number, 3);
    EXPECT_EQ(l.par, 2);
}

// levelkit writes its own form: number, contents, start, then par and
// solution when known; other members are not carried into its catalogues.
TEST(LevelRecordStrict, WritesItsOwnFormByteForByte) {
    struct Case {
        std::string in;
        Mode mode;
        const char* out;
    };
    const Case cases[] = {
        {R"({"contents":[3,"b4","d3",1,2,3,4,5,-6],"initialSelected":{"x":2,"y":1}})", Mode::Gold,
         R"({"number":0,"contents":[3,"b4","d3",1,2,3,4,5,-6],"initialSelected":{"x":2,"y":1}})"},
        {R"({"par":4,"solution":"RDDL","number------------------":2,"number":9,"contents":["1","007",1,1,1,1,1,1,1,1,1,1,1,1,1,1]})",
         Mode::Classic,
         R"({"number":9,"contents":[1,7,1,1,1,1,1,1,1,1,1,1,1,1,1,1],"initialSelected":{"x":2,"y":3},"par":4,"solution":"RDDL"})"},
        {R"({"contents":[1,1,1,1,1,1,1,1,1],"solution":"UU"})", Mode::Classic,
         R"({"number":0,"contents":[1,1,1,1,1,1,1,1,1],"initialSelected":{"x":2,"y":2},"solution":"UU"})"},
    };
    for (const Case& c : cases) {
        Level l;
        ASSERT_EQ(parsed(c.in, c.mode, &l), "") << c.in;
        EXPECT_EQ(levelToJson(l), c.out) << c.in;
    }
}
