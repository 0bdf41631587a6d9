#pragma once
// A level as a short text a person can type or a link can carry: a version
// letter, the board (mode, size, tiles, start) as one number written in 32
// characters that survive a URL and that no one misreads (no I, L, O or U;
// an I or L typed reads as 1, an O as 0, lower case as upper), and two
// characters of checksum. A board made as levels are made (one common
// value played backwards) is written by how far each tile lies from that
// value, which keeps a 5 x 5 gold level under 24 characters; any other
// board in a longer form. The rules core and the solver only, so the game,
// the page and levelkit read a code the same way.
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/Solver.h"

namespace puzzle::code {

// The one line a player sees for anything that is not a level.
inline constexpr const char* kNotALevel = "This code is not a Quenbo level";

// Values a code holds; the solvers pack values in bytes around these.
inline constexpr int kMinValue = -99;
inline constexpr int kMaxValue = 999;

// The version letter this build writes; a later letter is a later format.
inline constexpr char kVersion = 'B';

enum class Verdict : uint8_t {
    Ok,
    Malformed,      // not made of the code's characters, too short or too long, or a body that does not parse
    Checksum,       // a character mistyped
    FutureVersion,  // written by a later build
    ImpossibleBoard,  // decodes, but to no board the game can play
    Unwinnable,       // a board no sequence of moves wins (or that is won before the first)
};

// What went wrong, for logs and levelkit; players see kNotALevel.
const char* verdictText(Verdict v);

struct Decoded {
    Verdict verdict = Verdict::Malformed;
    bool gold = false;
    LevelLayout layout;  // meaningful when verdict is Ok
};

// The code of a board; "" when the board is not one a code can hold (side
// outside 3..5, start off the board, a value outside kMinValue..kMaxValue,
// a gold start on a dead cell). Kinds count only in the gold mode.
std::string encode(const LevelLayout& layout, bool gold);

// Reads a code back: the board exactly as encoded, or the verdict. Cheap:
// no solving.
Decoded decode(std::string_view code);

// Whether the board is one the game plays (what decode checks after the
// checksum, and encode before writing).
bool playable(const LevelLayout& layout, bool gold);

// A version letter and body with the checksum's two characters appended,
// "" when a character is not one of the code's: for building codes by hand.
std::string sealed(std::string_view unsealed);

struct Proven {
    Verdict verdict = Verdict::Malformed;
    bool gold = false;
    LevelLayout layout;
    SolveResult result;  // the proven par and one optimal solution when Ok
};

// A received code decoded and its par proven by the solver: what a code
// from a link or a typed one goes through before it is played or kept.
// Can take seconds on a hard 5 x 5 board: run it off the main thread. A
// search that gives up within the limits counts as Unwinnable: a code that
// cannot be proven is not offered as a level.
Proven prove(std::string_view code, const SolveLimits& limits = {});

}  // namespace puzzle::code
