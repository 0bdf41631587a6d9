#pragma once
// A level as levelkit sees it: a square grid in small arrays, cell index
// row * side + column with row 0 at the bottom (as on the game's board).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace levelkit {

enum class Mode { Classic, Gold };

enum class Kind : uint8_t { Light, Dark, Dead };

constexpr int kMaxCells = 25;
// Values are kept inside this range so the solvers can pack them in bytes.
constexpr int kMinValue = -99;
constexpr int kMaxValue = 999;

// Directions as the game numbers them: 1 right, 2 left, 3 up, 4 down.
enum Dir : int { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };
char dirLetter(int d);
int dirFromLetter(char c);  // 0 for anything else
int oppositeDir(int d);

struct Level {
    int side = 3;
    int start = 0;   // cell index of the active tile
    int number = 0;  // "number"; 0 when absent
    std::array<int16_t, kMaxCells> value{};
    std::array<Kind, kMaxCells> kind{};
    // Members the game ignores; -1 / empty when absent.
    int par = -1;
    std::string solution;

    int cells() const { return side * side; }
    int row(int i) const { return i / side; }
    int col(int i) const { return i % side; }
    // The neighbour of cell i in d, or -1 past the edge.
    int neighbour(int i, int d) const;
    bool hasKind(Kind k) const;
    // Start cell as "initialSelected" stores it: x column, y row from the top.
    int startX() const { return col(start); }
    int startY() const { return side - 1 - row(start); }
};

// Reads one level record the way the game's level record and board values
// read it; anything the game would read differently from what the record
// plainly says (or could not play at all) is an error. Returns "" on success.
std::string parseLevel(const rapidjson::Value& object, Mode mode, Level& out);

// One record as compact JSON text, members in the order number, contents,
// initialSelected, par, solution (the last two only when set).
std::string levelToJson(const Level& level);

// The same level under one of the 8 symmetries of the square.
Level transformLevel(const Level& level, int symmetry);
// A key equal for two levels exactly when they are the same puzzle up to
// rotation, reflection and a constant added to every value (values, kinds
// and start cell; dead cells' values do not count).
std::string canonicalKey(const Level& level);

}  // namespace levelkit
