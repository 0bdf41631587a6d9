#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "json/Json.h"

namespace {

struct ParseCase {
    std::string name;
    std::string text;
    bool lenientOk;      // what the game's readers get
    bool strictOk;       // what levelkit gets
    std::string error;   // of the lenient parse, "" when it succeeds
};

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string deepObjects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"a\":";
    return s;
}

TEST(Json, HostileTextIsReadOrRefusedWithItsReason) {
    using namespace std::string_literals;
    const std::vector<ParseCase> cases = {
        {"plain", R"({"a":[1,"x",true,null]})", true, true, ""},
        {"empty", "", false, false, "The document is empty. at offset 0"},
        {"cut short", R"({"a":[1,)", false, false, "Invalid value. at offset 8"},
        {"two roots", "{} {}", false, false, "The document root must not be followed by other values. at offset 3"},
        {"deepest allowed", nested(json::kMaxDepth), true, true, ""},
        {"one too deep", nested(json::kMaxDepth + 1), false, false,
         "Nested deeper than 256 levels. at offset 256"},
        {"a million open", std::string(1000000, '['), false, false, "Nested deeper than 256 levels. at offset 256"},
        {"deep objects", deepObjects(300), false, false, "Nested deeper than 256 levels. at offset 1280"},
        {"NUL after the root", "{}\0{\"x\":1}"s, false, false, "A NUL byte is not allowed in JSON text. at offset 2"},
        {"NUL in a string", "[\"a\0b\"]"s, false, false, "A NUL byte is not allowed in JSON text. at offset 3"},
        {"NUL between values", "[1,\0 2]"s, false, false, "A NUL byte is not allowed in JSON text. at offset 3"},
        {"escaped NUL", R"(["a\u0000b"])", true, true, ""},
        {"invalid UTF-8", "[\"\xff\xfe\"]", true, false, ""},
        {"invalid UTF-8 key", "{\"\xc3\":1}", true, false, ""},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", true, false, ""},
        {"duplicate keys", R"({"a":1,"b":2,"a":3})", true, false, ""},
        {"nested duplicates", R"([{"x":{"k":1,"k":2}}])", true, false, ""},
        {"huge numbers", "[1e308, -1e308, 123456789012345678901234567890, -2147483648, 4294967296]", true, true, ""},
        {"beyond a double", "[1e400]", false, false, "Number too big to be stored in double. at offset 1"},
        {"bare words", "[NaN, Infinity]", false, false, "Invalid value. at offset 1"},
        {"a comment", "[1] // two", false, false, "The document root must not be followed by other values. at offset 4"},
        {"trailing comma", "[1,]", false, false, "Invalid value. at offset 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        doc.SetObject();
        std::string error = "stale";
        EXPECT_EQ(json::parse(c.text, doc, &error), c.lenientOk);
        EXPECT_EQ(error, c.error);
        if (!c.lenientOk) {
            EXPECT_TRUE(doc.IsNull());
        }
        rapidjson::Document strict;
        std::string strictError;
        EXPECT_EQ(json::parse(c.text, strict, &strictError, {.refuseInvalidUtf8 = true, .refuseDuplicateKeys = true}),
                  c.strictOk)
            << strictError;
        EXPECT_EQ(strictError.empty(), c.strictOk);
        EXPECT_TRUE(json::parse(c.text, doc) == c.lenientOk);  // the error is optional
    }
}

TEST(Json, StrictReadsNameWhatTheyRefuse) {
    rapidjson::Document doc;
    std::string error;
    const json::ParseRules strict{.refuseInvalidUtf8 = true, .refuseDuplicateKeys = true};
    EXPECT_FALSE(json::parse(R"([{"x":1},{"x":1,"x":2}])", doc, &error, strict));
    EXPECT_EQ(error, "Duplicate key \"x\". at offset 19");
    EXPECT_FALSE(json::parse("[\"ok\", \"\xff\"]", doc, &error, strict));
    EXPECT_EQ(error, "Invalid encoding in string. at offset 8");
    // The same key in sibling objects is no duplicate.
    EXPECT_TRUE(json::parse(R"([{"x":1},{"x":2,"y":{"x":3}}])", doc, &error, strict)) << error;
}

// Of duplicate keys the last one is kept, where it stands, at every depth,
// so a reader that looks a key up and one that walks the members agree.
TEST(Json, DuplicateKeysKeepTheLastValue) {
    rapidjson::Document doc;
    ASSERT_TRUE(json::parse(R"({"a":1,"b":2,"a":3,"c":[{"k":"x","k":"y","k":"z"}],"b":4})", doc));
    std::string order;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) order += m->name.GetString();
    EXPECT_EQ(order, "acb");
    EXPECT_EQ(doc["a"].GetInt(), 3);
    EXPECT_EQ(doc["b"].GetInt(), 4);
    ASSERT_EQ(doc["c"][0].MemberCount(), 1u);
    EXPECT_STREQ(doc["c"][0]["k"].GetString(), "z");
}

// Readers that never recurse may lift the limit; the parse itself never recurses.
TEST(Json, TheDepthLimitIsARule) {
    rapidjson::Document doc;
    std::string error;
    const std::string million = nested(1000000);
    EXPECT_FALSE(json::parse(million, doc, &error));
    EXPECT_TRUE(json::parse(million, doc, &error, {.maxDepth = 0})) << error;
    EXPECT_TRUE(doc.IsArray());
    EXPECT_FALSE(json::parse("[[[1]]]", doc, &error, {.maxDepth = 2}));
    EXPECT_EQ(error, "Nested deeper than 2 levels. at offset 2");
}

TEST(Json, ASuccessReplacesWhatTheDocumentHeld) {
    rapidjson::Document doc;
    doc.Parse("[1,");  // a stale error of RapidJSON's own parse
    ASSERT_TRUE(json::parse(R"({"k":"v"})", doc));
    EXPECT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["k"].GetString(), "v");
    // Only the given bytes are read: the view need not end in a NUL.
    const std::string longer = "[1,2]garbage";
    ASSERT_TRUE(json::parse(std::string_view(longer).substr(0, 5), doc));
    EXPECT_EQ(doc.Size(), 2u);
}

// Every JSON read of the game, the engine, the tools and the fuzz targets
// goes through json::parse: a direct RapidJSON parse elsewhere would
// bring back the recursive parse and the early end at a NUL.
TEST(Json, NoCodeParsesJsonAroundTheHelper) {
    namespace fs = std::filesystem;
    const fs::path root = QUENBO_SOURCE_DIR;
    const std::regex direct(R"(\.Parse\s*[<(]|ParseStream|ParseInsitu|GenericReader|rapidjson::Reader\b|\bReader\s+\w+\s*;)");
    std::vector<std::string> offenders;
    for (const char* folder : {"Libs", "Engine", "Classes", "Platform", "tools", "fuzz"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (e.path() == root / "Libs/json/Json.cpp") continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                if (std::regex_search(line, direct))
                    offenders.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(n));
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
