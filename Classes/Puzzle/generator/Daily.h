#pragma once
// The day's puzzle: one level per mode and UTC day, the same for every
// player on every build, made by the generator from the day alone and
// proven by the solver before it is handed out. Gentlest on Monday,
// hardest on Sunday, within the par the shipped chapters span.
#include <cstdint>
#include <string>

#include "Generator.h"

namespace puzzle::gen {

// A calendar day (proleptic Gregorian).
struct Day {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const Day&, const Day&) = default;
};

// Days since 1970-01-01, and back.
int64_t dayNumber(const Day& d);
Day dayOf(int64_t number);
// The UTC day a moment (seconds since 1970-01-01 UTC) falls in.
int64_t utcDay(int64_t unixSeconds);
// 0 Monday .. 6 Sunday.
int weekday(int64_t number);
// "YYYY-MM-DD"; parseDay refuses anything else and days that do not exist.
std::string dayText(const Day& d);
bool parseDay(const std::string& text, Day& out);

// What a weekday's puzzle asks: the chapter plan it is made on (side,
// traps, gold themes) and the band its proven par lies in.
struct DailyBand {
    int chapter = 0;  // of defaultPlan
    int parLo = 0, parHi = 0;
};
DailyBand dailyBand(Mode mode, int weekday);

struct DailyPuzzle {
    int64_t day = 0;
    Mode mode = Mode::Classic;
    Level level;       // par and one optimal solution proven; number 0
    Grade grade;       // gold: the grader's figures it was chosen on; classic: not graded
    std::string code;  // the level's code (code/LevelCode.h)
};

// The day's puzzle of a mode. Tens of milliseconds at most: call it off
// the main thread.
DailyPuzzle dailyPuzzle(Mode mode, int64_t day);

// The day's puzzle asked for and answered as text, so that the page can
// make it in its worker. The answer is "par code"; read back, it gives the
// level (values, kinds, start, par) as dailyPuzzle made it, without its
// solution or grade.
inline constexpr const char* kDailyJob = "daily";
std::string dailyRequest(Mode mode, int64_t day);
// "" for a request that does not read as a mode and a day.
std::string answerDailyRequest(const std::string& request);
// False for anything unreadable or for a board of another mode.
bool dailyFromReply(const std::string& reply, Mode mode, int64_t day, DailyPuzzle& out);

}  // namespace puzzle::gen
