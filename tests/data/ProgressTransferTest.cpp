// Progress as a line of text for another device: what survives the trip, what
// is refused with one line, and a merge that only adds.
#include <gtest/gtest.h>

#include <string>

#include "Data/ProgressTransfer.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

class ProgressTransferTest : public ::testing::Test {
protected:
    engine::Settings* settings() { return engine::Settings::getInstance(); }
    engine::testing::Harness harness;
};

ProgressSnapshot sample() {
    ProgressSnapshot p;
    p.classic = {0, 1, 2, 15, 16, 97};
    p.gold = {0, 3, 4};
    p.classicPerfect = {1, 97};
    p.tutorial = true;
    return p;
}

TEST_F(ProgressTransferTest, TextsAreReadBackOrRefusedWithOneLine) {
    const std::string good = ProgressTransfer::encode(sample());
    std::string flipped = good;
    flipped[flipped.find("15")] = '5';  // one digit changed: "55" for "15"
    std::string badCheck = good;
    badCheck.back() = badCheck.back() == '0' ? '1' : '0';
    std::string future = good;
    future.replace(future.find(" v1 "), 4, " v2 ");
    const std::string damaged =
        "The text is damaged or cut off: copy it again.";
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        std::string problem;
    } cases[] = {
        {"as copied", good, true, ""},
        {"with the spaces and line end a messenger adds", "  " + good + "\r\n", true, ""},
        {"one digit changed", flipped, false, damaged},
        {"checksum changed", badCheck, false, damaged},
        {"cut off before the checksum", good.substr(0, good.rfind(' ')), false, damaged},
        {"cut off in the middle", good.substr(0, good.size() / 2), false, damaged},
        {"from a newer version", future, false,
         "It comes from a newer Quenbo: update this one."},
        {"empty", "", false, "There is no text to paste: copy it first."},
        {"blank", " \n ", false, "There is no text to paste: copy it first."},
        {"another text", "Quenbo is a number puzzle", false, "This text is not Quenbo progress."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem = "unset";
        const auto got = ProgressTransfer::decode(c.text, problem);
        EXPECT_EQ(got.has_value(), c.accepted);
        EXPECT_EQ(problem, c.problem);
        if (got) {
            EXPECT_EQ(*got, sample());
        }
    }
}

// A text whose checksum was made to match but whose fields are nonsense is
// refused too: the checksum is not the only guard.
TEST_F(ProgressTransferTest, AWellSummedTextWithBadFieldsIsRefused) {
    const std::string good = ProgressTransfer::encode(ProgressSnapshot{});
    ASSERT_EQ(good.substr(0, good.rfind(' ')), "Quenbo progress v1 c:/g:/cp:/gp:/t:00");
    for (const std::string body : {"c:1,,2/g:/cp:/gp:/t:00", "c:x/g:/cp:/gp:/t:00", "g:/c:/cp:/gp:/t:00",
                                   "c:/g:/cp:/gp:/t:2", "c:999999/g:/cp:/gp:/t:00", "c:/g:/cp:/gp:"}) {
        SCOPED_TRACE(body);
        // The same hash the encoder uses, made over the bad body.
        uint32_t h = 2166136261u;
        for (unsigned char ch : "v1 " + body) {
            h ^= ch;
            h *= 16777619u;
        }
        char check[9];
        std::snprintf(check, sizeof check, "%08x", h);
        std::string problem;
        EXPECT_FALSE(ProgressTransfer::decode("Quenbo progress v1 " + body + " " + check, problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST_F(ProgressTransferTest, SummaryCountsPassedLevelsOfEachMode) {
    EXPECT_EQ(ProgressTransfer::summary(sample()), "6 classic, 3 gold levels passed");
    ProgressSnapshot one;
    one.classic = {4};
    one.gold = {7};
    EXPECT_EQ(ProgressTransfer::summary(one), "1 classic, 1 gold level passed");
}

// Merging only adds: levels passed here stay, in their order; levels from the
// other device follow; a tutorial finished on either is finished.
TEST_F(ProgressTransferTest, MergeAddsWhatTheStoreLacksAndKeepsWhatItHas) {
    settings()->setStringForKey("lpass", "5,0,2");
    settings()->setStringForKey("lpass_mode2", "");
    settings()->setBoolForKey("tutorialMode2", true);
    const ProgressSnapshot here = ProgressTransfer::fromStore();
    EXPECT_EQ(here.classic, (std::set<int>{0, 2, 5}));
    EXPECT_TRUE(here.tutorialMode2);
    EXPECT_FALSE(here.tutorial);

    ASSERT_TRUE(ProgressTransfer::mergeIntoStore(sample()));
    EXPECT_EQ(settings()->getStringForKey("lpass"), "5,0,2,1,15,16,97");
    EXPECT_EQ(settings()->getStringForKey("lpass_mode2"), "0,3,4");
    EXPECT_EQ(settings()->getStringForKey("lpar"), "1,97");
    EXPECT_TRUE(settings()->getBoolForKey("tutorial"));
    EXPECT_TRUE(settings()->getBoolForKey("tutorialMode2"));
    // Merged twice: nothing more.
    ASSERT_TRUE(ProgressTransfer::mergeIntoStore(sample()));
    EXPECT_EQ(settings()->getStringForKey("lpass"), "5,0,2,1,15,16,97");
    // A round trip through the text carries the merged store whole.
    std::string problem;
    const auto back =
        ProgressTransfer::decode(ProgressTransfer::encode(ProgressTransfer::fromStore()), problem);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ProgressTransfer::fromStore());
}

}  // namespace
