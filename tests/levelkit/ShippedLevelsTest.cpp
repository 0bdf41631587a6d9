// What the shipped catalogues promise beyond each level's proof (which the
// levelkit_verify_shipped test runs): chapters that grow harder, gold ideas
// one at a time, no repeats, no one-direction wins after the first chapter.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Catalogue.h"
#include "Grader.h"
#include "LevelkitTestSupport.h"

using namespace levelkit;

namespace {

// Loads a catalogue, cuts it into runs of sixteen levels, grades each level and checks how the
// grades change along the file. The parameterised tests take a file name, get the mode from it
// through modeForFile, and load the levels afresh, so no test depends on another having run. One
// of them gathers the grades per run in this struct; the others go record by record. The gold test
// fixes its file and mode itself.
struct Chapter {
    int side = 0;
    double meanPar = 0, meanTraps = 0;
    int lowPar = 1 << 20, highPar = 0;
    std::vector<Grade> grades;
};

std::vector<Chapter> chapters(const std::vector<Level>& levels, Mode mode) {
    std::vector<Chapter> out;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Indexes 0, 16, 32 and so on open a chapter, so back() below has an element from the
        // first level on.
        if (i % 16 == 0) out.emplace_back();
        Chapter& c = out.back();
        const Grade g = gradeLevel(levels[i], mode);
        EXPECT_TRUE(g.ok) << "record " << i;
        c.side = std::max(c.side, levels[i].side);
        // The divisor is fixed, so this sums to a mean only over a full chapter: eight levels of
        // par 10 would give 5. The caller therefore asserts whole chapters first.
        c.meanPar += g.par / 16.0;
        c.meanTraps += g.trapShare / 16.0;
        c.lowPar = std::min(c.lowPar, g.par);
        c.highPar = std::max(c.highPar, g.par);
        c.grades.push_back(g);
    }
    return out;
}

class ShippedCatalogue : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ShippedCatalogue, ChaptersGrowHarder) {
    const std::string file = GetParam();
    const Mode mode = modeForFile(file);
    std::vector<Level> levels;
    std::string error;
    ASSERT_TRUE(loadCatalogue(lktest::resource(file), mode, levels, error)) << error;
    // Ten chapters at least, which also means front() and back() below have something to return.
    ASSERT_GE(levels.size(), 160u);
    ASSERT_EQ(levels.size() % 16, 0u) << "whole chapters";
    const std::vector<Chapter> cs = chapters(levels, mode);
    EXPECT_EQ(cs.front().side, 3);
    EXPECT_EQ(cs.back().side, 5);
    for (size_t c = 1; c < cs.size(); ++c) {
        EXPECT_GE(cs[c].side, cs[c - 1].side) << "chapter " << c + 1;
        EXPECT_GE(cs[c].meanPar, cs[c - 1].meanPar) << "chapter " << c + 1;
        // Traps may stay level from one chapter to the next, not fall.
        EXPECT_GE(cs[c].meanTraps, cs[c - 1].meanTraps - 0.02) << "chapter " << c + 1;
    }
    // The tolerance above applies per step, so nine steps could together lose 0.18 and still pass;
    // comparing the two ends rules out such a slow slide.
    EXPECT_GT(cs.back().meanTraps, cs.front().meanTraps + 0.1);
    // Within a chapter par rises, with at least one breather.
    for (size_t c = 0; c < cs.size(); ++c) {
        const auto& g = cs[c].grades;
        EXPECT_GT(g.back().par, g.front().par) << "chapter " << c + 1;
        int breathers = 0;
        // Only a strict drop from the level before counts: pars 4, 5, 5, 4, 6 hold one breather.
        for (size_t k = 1; k < g.size(); ++k)
            if (g[k].par < g[k - 1].par) ++breathers;
        EXPECT_GE(breathers, 1) << "chapter " << c + 1;
        EXPECT_LE(breathers, 5) << "chapter " << c + 1;
    }
}

TEST_P(ShippedCatalogue, NoRepeatsAndNoOneDirectionWinsAfterTheFirstChapter) {
    const std::string file = GetParam();
    const Mode mode = modeForFile(file);
    std::vector<Level> levels;
    std::string error;
    ASSERT_TRUE(loadCatalogue(lktest::resource(file), mode, levels, error)) << error;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        // emplace keeps the entry already there, so on a repeat the iterator leads to the first
        // record with that key, which the message names.
        const auto [it, fresh] = seen.emplace(canonicalKey(levels[i]), i);
        EXPECT_TRUE(fresh) << "record " << i << " repeats record " << it->second;
        if (i >= 16) {
            EXPECT_FALSE(wonByOneDirection(levels[i], mode)) << "record " << i;
        }
        EXPECT_EQ(levels[i].number, static_cast<int>(i) + 1);
        // A solution has one character per move, so "RRDD" goes with par 4.
        EXPECT_EQ(static_cast<int>(levels[i].solution.size()), levels[i].par) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, ShippedCatalogue, ::testing::Values("levels.json", "levels_mode2.json"));

TEST(ShippedGoldCatalogue, BringsItsIdeasInOneAtATime) {
    std::vector<Level> levels;
    std::string error;
    ASSERT_TRUE(loadCatalogue(lktest::resource("levels_mode2.json"), Mode::Gold, levels, error)) << error;
    // Five chapters at least, so each case of the switch is reached, the default included.
    ASSERT_GE(levels.size(), 80u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Grade g = gradeLevel(levels[i], Mode::Gold);
        // Records 0 to 15 give chapter 1, and record 64 onwards gives 5 or more, which falls to
        // the default.
        const size_t chapter = i / 16 + 1;
        const std::string what = "record " + std::to_string(i) + " (chapter " + std::to_string(chapter) + ")";
        EXPECT_GE(g.darks, 1) << what;
        switch (chapter) {
            case 1:  // dark tiles
                EXPECT_FALSE(g.goldBeforeWin) << what;
                EXPECT_EQ(g.deads, 0) << what;
                break;
            case 2:  // gold forming
                EXPECT_TRUE(g.goldBeforeWin) << what;
                EXPECT_EQ(g.goldBlocks, 0) << what;
                EXPECT_EQ(g.deads, 0) << what;
                break;
            case 3:  // dead cells
                EXPECT_GE(g.deads, 1) << what;
                EXPECT_EQ(g.goldBlocks, 0) << what;
                break;
            case 4:  // gold that blocks a way
                EXPECT_GE(g.goldBlocks, 1) << what;
                // Dead cells, brought in one chapter earlier, must be absent again here, so that
                // blocking gold is met without them.
                EXPECT_EQ(g.deads, 0) << what;
                break;
            default:  // everything together
                EXPECT_TRUE(g.goldBeforeWin) << what;
                EXPECT_GE(g.goldBlocks, 1) << what;
                EXPECT_GE(g.deads, 1) << what;
        }
    }
}
