#pragma once
// One level record read into the rules' layout and written back out: the
// one place that knows the record's members, the value strings of its
// cells and how "initialSelected" counts its rows. The standard library and
// RapidJSON only; the game, the composer and levelkit all read through it.
//
// The reading is the game's, lenient: whatever a record holds reads as some
// board, exactly as the game has always read it. Where the record is not
// plainly what the game reads (a value string in an odd form, a member of
// the wrong type, a start outside the board), the record says so in its
// findings, and strict readers (levelkit) refuse it there.
#include <rapidjson/fwd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Position.h"

namespace puzzle::record {

// How an element of "contents" was written.
enum class Form : uint8_t {
    Int,       // a JSON integer
    Decimal,   // a string "-?[0-9]{1,9}"
    Prefixed,  // a string "b" or "d" before such a decimal: a dark or dead cell
    Loose,     // any other string; read by the tile's old rules ("1-2" is 1, "x5" is 5)
    None,      // neither an integer nor a string: reads 0
};

// One element of "contents" as the game reads it.
struct Cell {
    int value = 0;
    Kind kind = Kind::Light;
    Form form = Form::Int;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A place where the record is not plainly what the game reads.
enum class Odd : uint8_t {
    NotAnObject,       // nothing else is read: an empty record
    NumberNotInteger,  // "number" reads 0
    NoContents,        // an empty board
    ContentsNotArray,  // an empty board
    ContentsLength,    // not 9, 16 or 25 elements: a 3 x 3 board from the first 9
    CellLoose,         // element `element` is a Loose string
    CellNotIntOrString,
    StartNotObject,     // "initialSelected" is no object: row side - 3, column 0
    StartLacksXY,       // as above
    StartNotIntegers,   // as above
    StartOutside,       // the start tile lies outside the board: no marker
    ParNotInteger,      // "par" counts as absent
    SolutionNotString,  // "solution" counts as absent
    Duplicate,          // a member given twice; the first counts, the rest are dropped
};

struct Finding {
    Odd what;
    int element = -1;  // the element of "contents" for the Cell findings
    friend bool operator==(const Finding&, const Finding&) = default;
};

// A member the game does not read: its name and its value as compact JSON.
struct Member {
    std::string name;
    std::string json;
    friend bool operator==(const Member&, const Member&) = default;
};

struct Record {
    // The board as the level starts it: side 3, 4 or 5 from the length of
    // "contents", cell index row * side + column with row 0 at the bottom;
    // start -1 when the start tile lies outside the board.
    Layout<int> layout;
    // The start tile as the game places it, row 0 at the bottom; kept even
    // when it lies outside the board, so it is written back as it was.
    int32_t startRow = 0;
    int32_t startColumn = 2;
    // Every element of "contents", the ones past the board included (left
    // empty when the reader was given an ElementSink, which saw them).
    std::vector<Cell> contents;
    // The number of elements in "contents" (0 when it is missing or no array).
    std::size_t length = 0;
    std::optional<int> number;
    std::optional<int> par;
    std::optional<std::string> solution;
    // Unknown members in their order: those before the first known member
    // and those after it. Written back in the same places.
    std::vector<Member> leading;
    std::vector<Member> trailing;
    std::vector<Finding> findings;

    bool has(Odd what) const;
    const Finding* first(Odd what) const;
    // The game's side for a "contents" of n elements: 5 for 25, 4 for 16, else 3.
    static int sideFor(std::size_t n) { return n == 25 ? 5 : n == 16 ? 4 : 3; }
    friend bool operator==(const Record&, const Record&);
};

// Sees the "contents" array as it is read: for a reader that keeps more of
// an element than its cell (the game keeps a string's text for the tiles'
// labels).
class ElementSink {
public:
    virtual void contents(const rapidjson::Value& array) = 0;

protected:
    ~ElementSink() = default;
};

// Reads a record (any JSON value) the way the game reads it. With a sink,
// the "contents" array goes to the sink and the record's contents stay empty.
Record read(const rapidjson::Value& record, ElementSink* sink = nullptr);

// The record as compact JSON: the leading unknown members, "number" (when
// set), "contents" from the layout (a dark cell "b<value>", a dead one
// "d<value>"), "initialSelected" (the layout's start, or the start tile when
// the layout has none), "par", "solution" (when set), the trailing members.
std::string write(const Record& record);

// One value string as the tiles read it.
Cell readValueString(std::string_view text);
// Whether the tiles took a value string as a plain number: digits with at
// most one "-" anywhere ("" and "1-2" too).
bool isNumberText(std::string_view text);
// One element of "contents".
Cell readCell(const rapidjson::Value& element);

// "contents" lists the rows from the top down, each from the left: the
// element of cell (row, column), row 0 at the bottom, on a board of `rows`
// rows and `columns` columns.
constexpr int64_t elementOfCell(int64_t row, int64_t column, int64_t rows, int64_t columns) {
    return (rows - row - 1) * columns + column;
}
// The other way, on a square board: the layout cell of element e.
constexpr int cellOfElement(int e, int side) { return (side - 1 - e / side) * side + e % side; }

// "initialSelected" counts rows from the top: x is the column, y the row.
constexpr int32_t rowOfY(int64_t y, int side) {
    const int64_t row = side - 1 - y;
    return row < INT32_MIN ? INT32_MIN : row > INT32_MAX ? INT32_MAX : static_cast<int32_t>(row);
}
constexpr int64_t yOfRow(int32_t row, int side) { return static_cast<int64_t>(side) - 1 - row; }

// Compact JSON of any value, written without recursion; false when some
// part of it has no JSON text (an infinity).
bool compactJson(const rapidjson::Value& value, std::string& out);

}  // namespace puzzle::record
