#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Replay.h"
#include "solver/Solver.h"

namespace puzzle::gen {

std::vector<ChapterPlan> defaultPlan(Mode mode) {
    std::vector<ChapterPlan> p(10);
    if (mode == Mode::Classic) {
        const int sides[10] = {3, 3, 3, 4, 4, 4, 5, 5, 5, 5};
        const int lo[10] = {2, 5, 7, 8, 11, 14, 16, 19, 23, 26};
        const int hi[10] = {6, 9, 12, 13, 16, 20, 21, 25, 29, 34};
        const double traps[10] = {0.02, 0.06, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.25};
        for (int c = 0; c < 10; ++c) {
            p[c].side = sides[c];
            p[c].parLo = lo[c];
            p[c].parHi = hi[c];
            p[c].trapShare = traps[c];
            // Long open walks rarely trap: look at more of them.
            if (c >= 7) p[c].candidates = c == 9 ? 250 : 150;
        }
        p[0].candidates = 12;
        return p;
    }
    const int sides[10] = {3, 3, 3, 4, 4, 4, 4, 5, 5, 5};
    const int lo[10] = {3, 4, 5, 6, 8, 10, 12, 13, 16, 19};
    const int hi[10] = {6, 8, 9, 11, 13, 15, 18, 19, 23, 27};
    const double traps[10] = {0.02, 0.06, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.25};
    for (int c = 0; c < 10; ++c) {
        p[c].side = sides[c];
        p[c].parLo = lo[c];
        p[c].parHi = hi[c];
        p[c].trapShare = traps[c];
        if (c >= 7) p[c].candidates = 100;
    }
    // The first chapter only teaches: a few candidates per slot do.
    p[0].candidates = 12;
    // One idea at a time, then everything together.
    auto theme = [&](int c, int darksLo, int darksHi, int deadsLo, int deadsHi, int goldBeforeWin, int blocksLo,
                     int blocksHi, const char* idea) {
        p[c].darksLo = darksLo;
        p[c].darksHi = darksHi;
        p[c].deadsLo = deadsLo;
        p[c].deadsHi = deadsHi;
        p[c].goldBeforeWin = goldBeforeWin;
        p[c].goldBlocksLo = blocksLo;
        p[c].goldBlocksHi = blocksHi;
        p[c].idea = idea;
    };
    theme(0, 1, 3, 0, 0, 0, 0, 0, "dark tiles");
    theme(1, 2, 4, 0, 0, 1, 0, 0, "gold forming");
    theme(2, 1, 3, 1, 2, -1, 0, 0, "dead cells");
    theme(3, 3, 6, 0, 0, 1, 2, 1000, "gold that blocks a way");
    for (int c = 4; c < 10; ++c) {
        p[c].darksLo = p[c].side == 4 ? 3 : 4;
        p[c].darksHi = p[c].side == 4 ? 7 : 10;
        p[c].deadsLo = 1;
        p[c].deadsHi = p[c].side == 4 ? 2 : 3;
        p[c].goldBeforeWin = 1;
        p[c].goldBlocksLo = 1;
        p[c].idea = "everything together";
    }
    return p;
}

void slotBand(const ChapterPlan& plan, int slot, int& lo, int& hi) {
    // Rising over the chapter, with a breather after the fifth and the
    // eleventh level.
    static const double rise[16] = {0,    0.07, 0.13, 0.2,  0.27, 0.12, 0.33, 0.4,
                                    0.47, 0.53, 0.6,  0.42, 0.68, 0.8,  0.9,  1.0};
    const double t = plan.parLo + (plan.parHi - plan.parLo) * rise[std::clamp(slot, 0, 15)];
    const int centre = static_cast<int>(std::lround(t));
    lo = std::max(plan.parLo, centre - 1);
    hi = std::min(plan.parHi, centre + 1);
}

namespace {

constexpr int kAttemptsPerSlot = 3000;

}  // namespace

// Plays k backward steps from a solved board: classic undo steps, or gold
// steps with the inverted flag (no gold forms while composing). Returns the
// level; for gold its start stays where the walk began.
Level backwardWalk(Mode mode, const Level& solved, int k, Rng& rng) {
    Level out = solved;
    int last = None;
    if (mode == Mode::Classic) {
        ClassicBoard b(solved);
        for (int step = 0; step < k; ++step) {
            int options[4], n = 0;
            for (int d = Right; d <= Down; ++d)
                if (b.grid.nb[b.pos][d] >= 0 && (d != oppositeDir(last) || rng.range(0, 5) == 0)) options[n++] = d;
            if (!n) break;
            const int d = options[rng.range(0, n - 1)];
            b.undoTurn(d);
            last = d;
        }
        out.value = b.v;
        out.start = b.pos;  // the record starts where the marker ended
        return out;
    }
    GoldBoard b(solved);
    b.inverted = true;
    for (int step = 0; step < k; ++step) {
        int options[4], n = 0;
        for (int d = Right; d <= Down; ++d) {
            const int nb = b.grid.nb[b.pos][d];
            if (nb >= 0 && !b.isDead(nb) && (d != oppositeDir(last) || rng.range(0, 5) == 0)) options[n++] = d;
        }
        if (!n) break;
        const int d = options[rng.range(0, n - 1)];
        b.turn(d);  // inverted: forms no gold, so pairs met on the way stay enterable
        last = d;
    }
    out.value = b.v;
    out.start = solved.start;  // the record starts where the marker began
    return out;
}

void shiftValues(Level& level, int low) {
    int min = kMaxValue;
    for (int i = 0; i < level.cells(); ++i)
        if (level.kind[i] != Kind::Dead) min = std::min<int>(min, level.value[i]);
    const int delta = low - min;
    int top = low;
    for (int i = 0; i < level.cells(); ++i)
        if (level.kind[i] != Kind::Dead) {
            level.value[i] = static_cast<int16_t>(level.value[i] + delta);
            top = std::max<int>(top, level.value[i]);
        }
    // A dead cell shows the board's common number, as the composer saves it.
    for (int i = 0; i < level.cells(); ++i)
        if (level.kind[i] == Kind::Dead) level.value[i] = static_cast<int16_t>(top);
}

Level solvedBoard(Mode mode, const ChapterPlan& plan, Rng& rng) {
    Level l;
    l.side = plan.side;
    const int n = l.cells();
    for (int i = 0; i < n; ++i) {
        l.value[i] = 20;
        l.kind[i] = Kind::Light;
    }
    l.start = rng.range(0, n - 1);
    if (mode == Mode::Gold) {
        std::vector<int> free;
        for (int i = 0; i < n; ++i)
            if (i != l.start) free.push_back(i);
        const int deads = rng.range(plan.deadsLo, plan.deadsHi);
        const int darks = rng.range(plan.darksLo, plan.darksHi);
        for (int k = 0; k < deads + darks && !free.empty(); ++k) {
            const int pick = rng.range(0, static_cast<int>(free.size()) - 1);
            l.kind[free[pick]] = k < deads ? Kind::Dead : Kind::Dark;
            free.erase(free.begin() + pick);
        }
        // The start cell may be dark too.
        if (darks > 0 && rng.range(0, 3) == 0) l.kind[l.start] = Kind::Dark;
    }
    return l;
}

bool themeFits(const ChapterPlan& plan, const Grade& g) {
    if (plan.goldBeforeWin == 1 && !g.goldBeforeWin) return false;
    if (plan.goldBeforeWin == 0 && g.goldBeforeWin) return false;
    if (g.goldBlocks < plan.goldBlocksLo || g.goldBlocks > plan.goldBlocksHi) return false;
    return true;
}

std::vector<GeneratedLevel> generateLevels(Mode mode, int count, uint64_t seed, GenerateStats& stats,
                                           const std::function<void(int)>& progress) {
    const std::vector<ChapterPlan> plans = defaultPlan(mode);
    std::vector<GeneratedLevel> out;
    std::set<std::string> seen;
    SolveLimits limits;
    limits.maxNodes = 3'000'000;
    for (int index = 0; index < count; ++index) {
        const int chapter = std::min(index / 16, static_cast<int>(plans.size()) - 1);
        const int slot = index % 16;
        const ChapterPlan& plan = plans[static_cast<size_t>(chapter)];
        int lo, hi;
        slotBand(plan, slot, lo, hi);
        // Each slot has its own stream, so one slot's search does not shift
        // every later level.
        Rng rng(seed * 0x100000001b3ULL + static_cast<uint64_t>(index) * 0x9e3779b97f4a7c15ULL + 1);
        // Among a few proven candidates, the one whose trap share is closest
        // to the chapter's aim (rising a little over the chapter).
        const double aim = plan.trapShare + 0.04 * slot / 15.0;
        const int wanted = plan.candidates;
        bool have = false;
        GeneratedLevel best;
        double bestGap = 0;
        std::string bestKey;
        int found = 0;
        for (int attempt = 1;; ++attempt) {
            if (found >= wanted || (have && attempt > kAttemptsPerSlot)) break;
            if (!have && attempt % kAttemptsPerSlot == 0) {
                // Rarely the band is too narrow for the board: widen it.
                lo = std::max(1, lo - 1);
                hi += 1;
                ++stats.relaxed;
            }
            ++stats.candidates;
            Level solved = solvedBoard(mode, plan, rng);
            const int k = hi + rng.range(0, mode == Mode::Classic && hi >= solved.cells() ? 4 : 1);
            Level level = backwardWalk(mode, solved, k, rng);
            shiftValues(level, rng.range(0, chapter < 3 ? 2 : 4));
            const std::string key = canonicalKey(level);
            if (seen.count(key)) continue;
            const SolveResult r = solve(level, mode, limits);
            if (r.status != SolveStatus::Solved) continue;
            ++stats.solved;
            if (r.par < lo || r.par > hi) continue;
            level.par = r.par;
            level.solution = r.solution;
            level.number = index + 1;
            if (chapter > 0 && wonByOneDirection(level, mode)) continue;
            const Grade g = gradeLevel(level, mode);
            if (!g.ok || !themeFits(plan, g)) continue;
            ++found;
            const double gap = std::fabs(g.trapShare - aim);
            if (!have || gap < bestGap) {
                have = true;
                best = {level, g};
                bestGap = gap;
                bestKey = key;
            }
        }
        seen.insert(bestKey);
        out.push_back(best);
        if (progress) progress(index);
    }
    return out;
}

}  // namespace puzzle::gen
