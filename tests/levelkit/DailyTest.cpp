// The daily puzzle: the same puzzle for a day on every build (a table of
// days pinned to their codes), the calendar it is counted on, and a year of
// days each proven, in its weekday's band, and rising over the week.
#include <gtest/gtest.h>

#include <array>

#include "Replay.h"
#include "Solver.h"
#include "code/LevelCode.h"
#include "generator/Daily.h"

using namespace levelkit;

TEST(Daily, TheCalendarCountsDaysAndWeekdaysAsTheWorldDoes) {
    const struct {
        const char* text;
        int64_t number;
        int weekday;  // 0 Monday
    } days[] = {
        {"1970-01-01", 0, 3},     {"1969-12-31", -1, 2},    {"2000-02-29", 11016, 1},
        {"2000-03-01", 11017, 2}, {"2027-01-01", 20819, 4}, {"2027-01-04", 20822, 0},
        {"2100-03-01", 47541, 0}, {"2036-12-31", 24471, 2},
    };
    for (const auto& d : days) {
        Day day;
        ASSERT_TRUE(parseDay(d.text, day)) << d.text;
        EXPECT_EQ(dayNumber(day), d.number) << d.text;
        EXPECT_EQ(dayOf(d.number), day) << d.text;
        EXPECT_EQ(weekday(d.number), d.weekday) << d.text;
        EXPECT_EQ(dayText(day), d.text);
    }
    for (int64_t n = -800; n < 60000; n += 7) EXPECT_EQ(dayNumber(dayOf(n)), n);
    // The UTC day of a moment: a second before midnight is the day before.
    EXPECT_EQ(utcDay(20819LL * 86400), 20819);
    EXPECT_EQ(utcDay(20819LL * 86400 - 1), 20818);
    EXPECT_EQ(utcDay(-1), -1);
    Day d;
    for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "27-01-01",
                            "2027/01/01", "2027-1-01x", ""})
        EXPECT_FALSE(parseDay(bad, d)) << bad;
    EXPECT_TRUE(parseDay("2028-02-29", d));
}

// The day's puzzle is the same everywhere: these codes are what every
// build, desktop and page, hands out for these days.
TEST(Daily, EachDayHasItsOwnPuzzlePinnedByItsCode) {
    const struct {
        const char* day;
        const char* classic;
        const char* gold;
    } table[] = {
        {"2027-01-01", "A4S7T6K8YGCW14Q", "ATYVERYTG988B2ZCTD19J"},
        {"2027-01-04", "AJHD3HS1B2P", "AC8SCC6CQTWNT6MA"},
        {"2027-01-05", "A6SJ3Z6BN11C6", "AGTJG2YPGJDZ2K34D"},
        {"2027-01-06", "A24DF449G4FT", "ACHKFBEXKRE19NMD"},
        {"2027-01-07", "AG2R12E4470S2DZ", "A8RRKG2FYTWHHG6A8"},
        {"2027-01-08", "A4STQWVK7XXWYB3RF", "AAY326K4VQNR6VZH0T1X4XR"},
        {"2027-01-09", "ARQSBQ4B1TRAAK8", "AAJ1HEJ8DHSJ07EVXXGYW117M"},
        {"2027-01-10", "A4Y98CTNEWDTE559JB", "APF2YYFWRPJ7FH8Y5M3PW8128"},
        {"2028-02-29", "AEVC0RENPMF", "AM4S86S2CVWSPY7CD"},
        {"2030-06-15", "AWC4S6TEVP4BBY9SR", "AA7HJ6XGJTH0H1TF8GSE99B"},
        {"2036-12-31", "AAT2NR0ZSD8W", "AGTRTMEVAJ8HEWMBQ"},
    };
    for (const auto& row : table) {
        Day day;
        ASSERT_TRUE(parseDay(row.day, day));
        EXPECT_EQ(dailyPuzzle(Mode::Classic, dayNumber(day)).code, row.classic) << row.day;
        EXPECT_EQ(dailyPuzzle(Mode::Gold, dayNumber(day)).code, row.gold) << row.day;
    }
}

TEST(Daily, AYearOfDaysIsProvenInItsWeekdaysBandAndRisesOverTheWeek) {
    const int64_t first = dayNumber({2027, 3, 1});
    for (const Mode mode : {Mode::Classic, Mode::Gold}) {
        std::array<double, 7> parSum{}, scoreSum{};
        std::array<int, 7> days{};
        for (int64_t n = first; n < first + 365; ++n) {
            const DailyPuzzle p = dailyPuzzle(mode, n);
            const int w = weekday(n);
            const DailyBand band = dailyBand(mode, w);
            const std::string what = dayText(dayOf(n));
            ASSERT_EQ(p.day, n);
            EXPECT_GE(p.level.par, band.parLo) << what;
            EXPECT_LE(p.level.par, band.parHi) << what;
            EXPECT_EQ(p.level.side, defaultPlan(mode)[static_cast<size_t>(band.chapter)].side) << what;
            // Proven: the solver finds the same par afresh, and the solution
            // wins in exactly that many moves.
            const SolveResult r = solve(p.level, mode);
            ASSERT_EQ(r.status, SolveStatus::Solved) << what;
            EXPECT_EQ(r.par, p.level.par) << what;
            const ReplayResult play = replay(p.level, mode, p.level.solution);
            EXPECT_EQ(play.wonAt, p.level.par) << what;
            EXPECT_EQ(play.refusedAt, -1) << what;
            // The grader's measures: graded in full, no one-direction win,
            // the gold chapter's ideas on the board.
            EXPECT_TRUE(p.grade.ok) << what;
            EXPECT_FALSE(wonByOneDirection(p.level, mode)) << what;
            if (mode == Mode::Gold) {
                const ChapterPlan plan = defaultPlan(mode)[static_cast<size_t>(band.chapter)];
                EXPECT_TRUE(themeFits(plan, p.grade)) << what;
                EXPECT_GE(p.grade.deads, plan.deadsLo) << what;
            }
            // The code is this board.
            const auto d = puzzle::code::decode(p.code);
            ASSERT_EQ(d.verdict, puzzle::code::Verdict::Ok) << what;
            EXPECT_EQ(d.gold, mode == Mode::Gold);
            EXPECT_EQ(d.layout.value, p.level.value) << what;
            EXPECT_EQ(d.layout.kind, p.level.kind) << what;
            EXPECT_EQ(d.layout.start, p.level.start) << what;
            parSum[static_cast<size_t>(w)] += p.level.par;
            scoreSum[static_cast<size_t>(w)] += p.grade.score;
            ++days[static_cast<size_t>(w)];
        }
        for (size_t w = 1; w < 7; ++w) {
            EXPECT_GT(parSum[w] / days[w], parSum[w - 1] / days[w - 1]) << "weekday " << w;
            EXPECT_GT(scoreSum[w] / days[w], scoreSum[w - 1] / days[w - 1]) << "weekday " << w;
            // The bands rise and stay inside the shipped chapters' par.
            EXPECT_GE(dailyBand(mode, static_cast<int>(w)).parLo,
                      dailyBand(mode, static_cast<int>(w) - 1).parLo);
        }
        EXPECT_GE(dailyBand(mode, 0).parLo, defaultPlan(mode).front().parLo);
        EXPECT_LE(dailyBand(mode, 6).parHi, defaultPlan(mode).back().parHi);
    }
}
