#pragma once
// Builds graded levels by playing the rules backwards from a solved board,
// as the level composer does, and keeps those the solver proves to land in
// their slot's band.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Grader.h"
#include "Level.h"
#include "Random.h"

namespace puzzle::gen {

// What one chapter asks of its levels.
struct ChapterPlan {
    int side = 3;
    int parLo = 2, parHi = 6;  // the chapter's par band, rising over its slots
    double trapShare = 0;      // the share of tempting moves that are traps, aimed at
    int candidates = 40;       // proven candidates looked at per level
    // Gold only.
    int darksLo = 0, darksHi = 0;
    int deadsLo = 0, deadsHi = 0;
    int goldBeforeWin = -1;  // 1 required, 0 forbidden, -1 either
    int goldBlocksLo = 0, goldBlocksHi = 1000;  // positions where gold blocks a shorter way
    std::string idea;  // what the chapter brings in, for the README
};

std::vector<ChapterPlan> defaultPlan(Mode mode);

struct GeneratedLevel {
    Level level;  // with number, par and solution
    Grade grade;
};

struct GenerateStats {
    uint64_t candidates = 0;
    uint64_t solved = 0;
    int relaxed = 0;  // slots whose band had to be widened
};

// Slot s of a chapter (0..15) asks for par in this band.
void slotBand(const ChapterPlan& plan, int slot, int& lo, int& hi);

// The steps of making one level, for the daily puzzle as for the catalogues.
// A solved board of the plan's side (gold: with its dead and dark cells).
Level solvedBoard(Mode mode, const ChapterPlan& plan, Rng& rng);
// Plays k backward steps from a solved board: classic undo steps, or gold
// steps with the inverted flag (no gold forms while composing).
Level backwardWalk(Mode mode, const Level& solved, int k, Rng& rng);
// Shifts the values so the lowest is low; dead cells show the highest.
void shiftValues(Level& level, int low);
// Whether a graded level brings in what the chapter is about.
bool themeFits(const ChapterPlan& plan, const Grade& g);

// count levels, chapter after chapter of 16. progress (optional) is told
// after each level.
std::vector<GeneratedLevel> generateLevels(Mode mode, int count, uint64_t seed, GenerateStats& stats,
                                           const std::function<void(int)>& progress = {});

}  // namespace puzzle::gen
