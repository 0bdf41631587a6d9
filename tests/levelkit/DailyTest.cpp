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
        {"2027-01-01", "BRHQ375S971D2KV", "B43MZJWEK4QQPTVS1DQA"},
        {"2027-01-04", "B4KRG9GP1TQ", "BAAVPK69GSXB"},
        {"2027-01-05", "BW0A7DMHB15X", "B05K4ME6WD02R1VY"},
        {"2027-01-06", "B493YRS5Z11DP", "BRJR13WRZ1C09T0"},
        {"2027-01-07", "BGHR19PECP35N8", "B8FJQHRXP9BGZXQ"},
        {"2027-01-08", "B81R5N52C8A45TQ", "B4ZK1WHT6ZX82F95668Z"},
        {"2027-01-09", "BRTF8NZ5M66A44NQ", "BME2MV0KEPE4K55RYAFS"},
        {"2027-01-10", "BRKFW36ME02WRN1BP", "BM04MMT9QW788XG6KX911Z"},
        {"2028-02-29", "BMQS0YN2MXF", "B8FPB76ACK5S28G"},
        {"2030-06-15", "B8PBS8QX6WSFY7E6", "BMC25EDKHATYXEY7QKBWZ"},
        {"2036-12-31", "BPM5AH1YKVVY", "BRXG82TCTMNBK6B"},
    };
    for (const auto& row : table) {
        Day day;
        ASSERT_TRUE(parseDay(row.day, day));
        EXPECT_EQ(dailyPuzzle(Mode::Classic, dayNumber(day)).code, row.classic) << row.day;
        EXPECT_EQ(dailyPuzzle(Mode::Gold, dayNumber(day)).code, row.gold) << row.day;
    }
}

// The page makes the day's puzzle in its worker, as text: read back, the
// answer is the level dailyPuzzle makes, board and par.
TEST(Daily, TheDaysPuzzleAskedAsTextComesBackAsTheSameLevel) {
    for (const char* text : {"2027-01-04", "2027-01-10", "2028-02-29", "1969-12-31"}) {
        Day day;
        ASSERT_TRUE(parseDay(text, day));
        const int64_t n = dayNumber(day);
        for (Mode mode : {Mode::Classic, Mode::Gold}) {
            const DailyPuzzle made = dailyPuzzle(mode, n);
            DailyPuzzle read;
            ASSERT_TRUE(dailyFromReply(answerDailyRequest(dailyRequest(mode, n)), mode, n, read)) << text;
            EXPECT_EQ(read.code, made.code) << text;
            EXPECT_EQ(read.level.par, made.level.par) << text;
            EXPECT_EQ(read.level.side, made.level.side) << text;
            EXPECT_EQ(read.level.start, made.level.start) << text;
            for (int i = 0; i < made.level.cells(); ++i) {
                const auto at = static_cast<size_t>(i);
                EXPECT_EQ(read.level.kind[at], made.level.kind[at]) << text << " cell " << i;
                if (made.level.kind[at] != puzzle::Kind::Dead) {
                    EXPECT_EQ(read.level.value[at], made.level.value[at]) << text << " cell " << i;
                }
            }
            EXPECT_EQ(read.day, n);
            // The other mode's answer is not this mode's level.
            EXPECT_FALSE(dailyFromReply(answerDailyRequest(dailyRequest(mode, n)),
                                        mode == Mode::Gold ? Mode::Classic : Mode::Gold, n, read));
        }
    }
    for (const char* bad : {"", "c", "x 20822", "c20822", "c 20822 1", "g -", "c 99999999999"})
        EXPECT_EQ(answerDailyRequest(bad), "") << bad;
    const std::string good = answerDailyRequest(dailyRequest(Mode::Classic, 20822));
    DailyPuzzle read;
    for (const std::string& bad : {std::string(), std::string("0 ") + good.substr(good.find(' ') + 1),
                                   good.substr(0, good.find(' ')), good.substr(0, good.size() - 1), std::string("x")})
        EXPECT_FALSE(dailyFromReply(bad, Mode::Classic, 20822, read)) << bad;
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
            // The grader's measures: no one-direction win; gold graded in
            // full along its first optimal solution, the chapter's ideas on
            // the board.
            EXPECT_FALSE(wonByOneDirection(p.level, mode)) << what;
            if (mode == Mode::Gold) {
                EXPECT_TRUE(p.grade.ok) << what;
                EXPECT_EQ(p.grade.par, p.level.par) << what;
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
            if (mode == Mode::Gold) {
                EXPECT_GT(scoreSum[w] / days[w], scoreSum[w - 1] / days[w - 1]) << "weekday " << w;
            }
            // The bands rise and stay inside the shipped chapters' par.
            EXPECT_GE(dailyBand(mode, static_cast<int>(w)).parLo,
                      dailyBand(mode, static_cast<int>(w) - 1).parLo);
        }
        EXPECT_GE(dailyBand(mode, 0).parLo, defaultPlan(mode).front().parLo);
        EXPECT_LE(dailyBand(mode, 6).parHi, defaultPlan(mode).back().parHi);
    }
}
