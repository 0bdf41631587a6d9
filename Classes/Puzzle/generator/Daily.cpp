#include "Daily.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "code/LevelCode.h"
#include "solver/Solver.h"

namespace puzzle::gen {

namespace {

// Floor division, so days before 1970 fall in the right week and year.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthDays(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Proven candidates looked at per puzzle, the best trap share kept; and the
// attempts after which a band too narrow for the day's boards widens.
constexpr int kWanted = 3;
constexpr int kAttemptsBeforeWidening = 400;
// No search is cut short: a day's puzzle rests only on what every exact
// solver answers alike (par, whether a position still wins in so many
// moves), never on how far one solver searched or which of several
// optimal solutions it found, so the day stays the same when the solver
// changes.
SolveLimits unlimited() {
    SolveLimits l;
    l.maxNodes = UINT64_MAX;
    l.maxStates = UINT64_MAX;
    return l;
}

// The gold optimal solution that, move by move, takes the first of right,
// left, up, down that still wins in par: the one the grader walks along,
// the same whichever optimal solution the solver reports.
std::string goldFirstOptimal(const Level& level, int par) {
    std::string moves;
    GoldBoard b(level);
    b.formStartGold();
    for (int left = par; left > 0; --left) {
        int take = None;
        for (int d = Right; d <= Down && take == None; ++d) {
            GoldBoard next = b;
            const puzzle::Turn turn = next.turn(d);
            if (!turn.moved) continue;
            if (turn.won ? left == 1 : left > 1 && goldDistance(next, left - 1, UINT64_MAX) == left - 1)
                take = d;
        }
        if (take == None) return {};
        b.turn(take);
        moves += dirLetter(take);
    }
    return moves;
}

}  // namespace

// Days from civil: the year counted from March, so the leap day is last.
int64_t dayNumber(const Day& d) {
    const int64_t y = static_cast<int64_t>(d.year) - (d.month <= 2);
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Day dayOf(int64_t number) {
    const int64_t z = number + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    Day d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2));
    return d;
}

int64_t utcDay(int64_t unixSeconds) { return floorDiv(unixSeconds, 86400); }

// 1970-01-01 was a Thursday.
int weekday(int64_t number) { return static_cast<int>(number + 3 - floorDiv(number + 3, 7) * 7); }

std::string dayText(const Day& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

bool parseDay(const std::string& text, Day& out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    Day d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > monthDays(d.year, d.month)) return false;
    out = d;
    return true;
}

// Monday on the fourth chapter's plan, Sunday on the last: past the
// chapters that teach, within the shipped par. The band is the middle of
// the chapter's, so the days rise without sharing their easiest and
// hardest par.
DailyBand dailyBand(Mode mode, int day) {
    const std::vector<ChapterPlan> plans = defaultPlan(mode);
    DailyBand b;
    b.chapter = 3 + day;
    const ChapterPlan& p = plans[static_cast<size_t>(b.chapter)];
    const int quarter = (p.parHi - p.parLo) / 4;
    b.parLo = p.parLo + quarter;
    b.parHi = p.parHi - quarter;
    return b;
}

DailyPuzzle dailyPuzzle(Mode mode, int64_t day) {
    DailyPuzzle out;
    out.day = day;
    out.mode = mode;
    const DailyBand band = dailyBand(mode, weekday(day));
    const ChapterPlan plan = defaultPlan(mode)[static_cast<size_t>(band.chapter)];
    // The day and the mode are the whole seed.
    Rng rng(0x51ee7a11d0c0de00ULL ^ (static_cast<uint64_t>(day) << 1) ^ (mode == Mode::Gold ? 1u : 0u));
    const SolveLimits limits = unlimited();
    const double aim = plan.trapShare + 0.02;
    int lo = band.parLo, hi = band.parHi;
    bool have = false;
    double bestGap = 0;
    int found = 0;
    for (int attempt = 1; found < kWanted; ++attempt) {
        if (have && attempt > kAttemptsBeforeWidening) break;
        if (!have && attempt % kAttemptsBeforeWidening == 0) {
            lo = std::max(1, lo - 1);
            hi += 1;
        }
        Level solved = solvedBoard(mode, plan, rng);
        // A walk of k steps mostly proves to par k: walk the band.
        const int k = rng.range(lo, hi);
        Level level = backwardWalk(mode, solved, k, rng);
        shiftValues(level, rng.range(0, 4));
        const SolveResult r = solve(level, mode, limits);
        if (r.status != SolveStatus::Solved || r.par < lo || r.par > hi) continue;
        level.par = r.par;
        level.solution = r.solution;
        if (wonByOneDirection(level, mode)) continue;
        if (mode == Mode::Classic) {
            // Proving a classic trap can take a search of seconds: the
            // first board in the band is the day's.
            out.level = level;
            break;
        }
        level.solution = goldFirstOptimal(level, r.par);
        if (static_cast<int>(level.solution.size()) != r.par) continue;  // never, for an exact solver
        const Grade g = gradeLevel(level, mode, UINT64_MAX);
        if (!g.ok || !themeFits(plan, g)) continue;
        ++found;
        const double gap = std::fabs(g.trapShare - aim);
        if (!have || gap < bestGap) {
            have = true;
            bestGap = gap;
            out.level = level;
            out.grade = g;
        }
    }
    out.code = code::encode(out.level, mode == Mode::Gold);
    return out;
}

std::string dailyRequest(Mode mode, int64_t day) {
    char buf[32];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, day);
    return std::string(mode == Mode::Gold ? "g " : "c ") + std::string(buf, p);
}

std::string answerDailyRequest(const std::string& request) {
    if (request.size() < 3 || (request[0] != 'c' && request[0] != 'g') || request[1] != ' ') return "";
    int64_t day = 0;
    const char* end = request.data() + request.size();
    const auto [p, ec] = std::from_chars(request.data() + 2, end, day);
    // Days the calendar functions handle without overflow: far past any
    // clock a player sets.
    if (ec != std::errc() || p != end || day < -1'000'000 || day > 1'000'000) return "";
    const DailyPuzzle puzzle = dailyPuzzle(request[0] == 'g' ? Mode::Gold : Mode::Classic, day);
    if (puzzle.code.empty() || puzzle.level.par <= 0) return "";
    char buf[16];
    const auto [q, qec] = std::to_chars(buf, buf + sizeof buf, puzzle.level.par);
    return std::string(buf, q) + " " + puzzle.code;
}

bool dailyFromReply(const std::string& reply, Mode mode, int64_t day, DailyPuzzle& out) {
    int par = 0;
    const char* end = reply.data() + reply.size();
    const auto [p, ec] = std::from_chars(reply.data(), end, par);
    if (ec != std::errc() || par <= 0 || p == end || *p != ' ') return false;
    const code::Decoded d = code::decode(std::string_view(p + 1, static_cast<size_t>(end - p - 1)));
    if (d.verdict != code::Verdict::Ok || d.gold != (mode == Mode::Gold)) return false;
    out = DailyPuzzle();
    out.day = day;
    out.mode = mode;
    static_cast<LevelLayout&>(out.level) = d.layout;
    out.level.par = par;
    out.code = std::string(p + 1, end);
    return true;
}

}  // namespace puzzle::gen
