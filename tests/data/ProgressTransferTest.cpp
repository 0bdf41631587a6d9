// Progress as a line of text for another device: what survives the trip, what
// is refused with one line, and a merge that only adds.
#include <gtest/gtest.h>

#include <string>

#include "Data/ProgressTransfer.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each test runs with a harness of its
// own.
class ProgressTransferTest : public ::testing::Test {
protected:
    engine::Settings* settings() { return engine::Settings::getInstance(); }
    engine::testing::Harness harness;
};

// Perfect levels are also in the passed list here, and goldPerfect and tutorialMode2 keep their
// defaults, so the trip covers an empty list as well. The 15 has to stay: a test below looks for
// it in the text.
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
    // The last character belongs to the checksum. A '0' becomes '1' and anything else becomes '0',
    // so the result differs from the good text whatever the checksum is.
    badCheck.back() = badCheck.back() == '0' ? '1' : '0';
    std::string future = good;
    // The checksum is left as it was for v1, and the next test shows that it covers the version
    // too. The answer expected below is still "newer" and not "damaged", so the version has to be
    // judged before the checksum.
    future.replace(future.find(" v1 "), 4, " v2 ");
    const std::string damaged = "The text is damaged or cut off: copy it again.";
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
        {"from a newer version", future, false, "It comes from a newer Quenbo: update this one."},
        {"empty", "", false, "There is no text to paste: copy it first."},
        {"blank", " \n ", false, "There is no text to paste: copy it first."},
        {"another text", "Quenbo is a number puzzle", false, "This text is not Quenbo progress."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a text no case expects: decode() has to write the problem itself, and to empty
        // it when it accepts the text.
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
    // Pins the layout that the bad bodies below are variations of: four lists, then two digits
    // after "t:", then a space and the checksum, which is cut off here. If the layout changes,
    // those bodies have to change with it.
    ASSERT_EQ(good.substr(0, good.rfind(' ')), "Quenbo progress v1 c:/g:/cp:/gp:/t:00");
    // Each body breaks one thing: an empty piece in a list, a letter for a number, c and g
    // swapped, a single digit after "t:", a number that is too large, and the last field left out.
    for (const std::string body : {"c:1,,2/g:/cp:/gp:/t:00", "c:x/g:/cp:/gp:/t:00", "g:/c:/cp:/gp:/t:00",
                                   "c:/g:/cp:/gp:/t:2", "c:999999/g:/cp:/gp:/t:00", "c:/g:/cp:/gp:"}) {
        SCOPED_TRACE(body);
        // The same hash the encoder uses, made over the bad body.
        uint32_t h = 2166136261u;
        for (unsigned char ch : "v1 " + body) {
            h ^= ch;
            h *= 16777619u;
        }
        // Eight hex digits, padded with zeros, and the terminating null.
        char check[9];
        std::snprintf(check, sizeof check, "%08x", h);
        std::string problem;
        EXPECT_FALSE(ProgressTransfer::decode("Quenbo progress v1 " + body + " " + check, problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST_F(ProgressTransferTest, SummaryCountsPassedLevelsOfEachMode) {
    // Six ids in classic and three in gold; the two perfect ones are not added to the count.
    EXPECT_EQ(ProgressTransfer::summary(sample()), "6 classic, 3 gold levels passed");
    ProgressSnapshot one;
    one.classic = {4};
    one.gold = {7};
    EXPECT_EQ(ProgressTransfer::summary(one), "1 classic, 1 gold level passed");
}

// Merging only adds: a level passed stays passed, a perfect stays perfect,
// a finished tutorial stays finished; what the store holds keeps its text
// and order, and what it lacks follows in increasing order.
TEST_F(ProgressTransferTest, MergeOnlyAddsToTheStore) {
    // Holds the lists as raw text and not as sets, because the order and the odd pieces are part
    // of what is compared.
    struct Store {
        std::string lpass, lpassMode2, lpar, lparMode2;
        bool tutorial = false, tutorialMode2 = false;
        bool operator==(const Store&) const = default;
    };
    auto snapshot = [](std::set<int> c, std::set<int> g, std::set<int> cp, std::set<int> gp, bool t,
                       bool t2) {
        ProgressSnapshot p;
        p.classic = std::move(c), p.gold = std::move(g), p.classicPerfect = std::move(cp);
        p.goldPerfect = std::move(gp), p.tutorial = t, p.tutorialMode2 = t2;
        return p;
    };
    // Worked through for the second case: "5,0,2" already holds 0 and 2 of the sample's 0, 1, 2,
    // 15, 16, 97, so 1, 15, 16 and 97 are appended and the 5 stays in front. In the last case "07"
    // does not count as 7, so a 7 is added behind it.
    struct Case {
        const char* name;
        Store before;
        ProgressSnapshot incoming;
        Store after;
    } cases[] = {
        {"into an empty store",
         {},
         snapshot({0, 1}, {2}, {1}, {}, true, false),
         {"0,1", "2", "1", "", true, false}},
        {"the store's order kept, the missing ones after",
         {"5,0,2", "", "", "", false, true},
         sample(),
         {"5,0,2,1,15,16,97", "0,3,4", "1,97", "", true, true}},
        {"nothing is taken away",
         {"7,3", "1", "3", "1", true, true},
         snapshot({}, {}, {}, {}, false, false),
         {"7,3", "1", "3", "1", true, true}},
        {"a perfect here stays when the other device only passed it",
         {"3", "", "3", "", true, false},
         snapshot({3, 4}, {}, {}, {}, true, false),
         {"3,4", "", "3", "", true, false}},
        {"a perfect there is a pass here too",
         {"", "", "", "", false, false},
         snapshot({}, {}, {9}, {6}, false, false),
         {"9", "6", "9", "6", false, false}},
        {"odd pieces the store holds are left as they are",
         {"5,,07", "", "", "", false, false},
         snapshot({5, 7}, {}, {}, {}, false, false),
         {"5,,07,7", "", "", "", false, false}},
    };
    // All six keys are written for each case, since the store still holds what the case before
    // left in it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setStringForKey(SettingsKeys::lpass, c.before.lpass);
        settings()->setStringForKey(SettingsKeys::lpass_mode2, c.before.lpassMode2);
        settings()->setStringForKey(SettingsKeys::lpar, c.before.lpar);
        settings()->setStringForKey(SettingsKeys::lpar_mode2, c.before.lparMode2);
        settings()->setBoolForKey(SettingsKeys::tutorial, c.before.tutorial);
        settings()->setBoolForKey(SettingsKeys::tutorialMode2, c.before.tutorialMode2);
        // Reads the store again at each call, so it serves after the first merge and after the
        // second.
        auto stored = [&] {
            return Store{settings()->getStringForKey(SettingsKeys::lpass),
                         settings()->getStringForKey(SettingsKeys::lpass_mode2),
                         settings()->getStringForKey(SettingsKeys::lpar),
                         settings()->getStringForKey(SettingsKeys::lpar_mode2),
                         settings()->getBoolForKey(SettingsKeys::tutorial),
                         settings()->getBoolForKey(SettingsKeys::tutorialMode2)};
        };
        ASSERT_TRUE(ProgressTransfer::mergeIntoStore(c.incoming));
        EXPECT_EQ(stored(), c.after);
        // Twice is once.
        ASSERT_TRUE(ProgressTransfer::mergeIntoStore(c.incoming));
        // Ids added by the first merge are found this time, so "0,1" does not grow into "0,1,0,1".
        EXPECT_EQ(stored(), c.after);
    }
}

// The store's progress read back, and carried whole through the text.
TEST_F(ProgressTransferTest, TheStoreRoundTripsThroughTheText) {
    settings()->setStringForKey(SettingsKeys::lpass, "5,0,2");
    settings()->setStringForKey(SettingsKeys::lpar, "2");
    settings()->setStringForKey(SettingsKeys::lpass_mode2, "11");
    settings()->setBoolForKey(SettingsKeys::tutorialMode2, true);
    const ProgressSnapshot here = ProgressTransfer::fromStore();
    // The store's order is lost here: "5,0,2" is read into a set, which sorts it.
    EXPECT_EQ(here.classic, (std::set<int>{0, 2, 5}));
    EXPECT_EQ(here.classicPerfect, (std::set<int>{2}));
    EXPECT_EQ(here.gold, (std::set<int>{11}));
    EXPECT_TRUE(here.tutorialMode2);
    // Only the second mode's flag was set, so a true here would mean that the two flags are mixed
    // up.
    EXPECT_FALSE(here.tutorial);
    std::string problem;
    const auto back = ProgressTransfer::decode(ProgressTransfer::encode(here), problem);
    // An assertion and not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, here);
}

}  // namespace
