#pragma once
// The board values of one level record: its "contents" as plain values.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <rapidjson/fwd.h>

#include "Data/MRBoardData.h"
#include "Data/PuzzleTypes.h"
#include "base/Geometry.h"
#include "core/Position.h"
#include "record/LevelRecord.h"

// One element of "contents" as the tiles take it: an integer, a value
// string, or neither (monostate), which reads "0".
using BoardCell = std::variant<std::monostate, int, std::string>;

// A level's "contents", decoded once by the record codec; owns no JSON.
struct BoardContents {
    std::vector<BoardCell> cells;
    // False when "contents" was there but not an array (then cells is empty).
    bool wasArray = true;

    // Anything but an array reads as an empty array.
    static BoardContents fromJson(const rapidjson::Value& contents);
    // Keeps the elements of the "contents" the record codec reads: integers
    // as they are, strings as they were written.
    struct Collector final : puzzle::record::ElementSink {
        explicit Collector(BoardContents& into) : into(into) {}
        void contents(const rapidjson::Value& array) override { into = fromJson(array); }
        BoardContents& into;
    };
    friend bool operator==(const BoardContents&, const BoardContents&) = default;
};

class BoardData : public MRBoardData {
public:
    BoardData(BoardContents contents, tilePosition initial);
    // Decodes a "contents" array; nothing of it is kept.
    BoardData(const rapidjson::Value& contents, tilePosition initial);
    ~BoardData() override;

    int getNumberOfColumns() const override;
    int getNumberOfRows() const override;
    // Cells beyond the array and elements that are neither integers nor
    // strings read "0" (logged once per board).
    std::string getTileValueForAt(tilePosition position) const override;
    engine::Size getParentSize() const override;
    // The board as the level starts it, as the rules take it: side 0 when
    // the board is not a square of 1 to 5, start -1 when the start tile lies
    // outside it.
    puzzle::Layout<int> getStartLayout() const;

    int getNumberOfRowsOrColumns() const;
    static int getNumberOfRowsOrColumnsWithSize(int n);  // 5 for 25, 4 for 16, else 3
    static std::string IntToString(int n);

    void setParentSize(const engine::Size& size) { parentSize = size; }
    // Makes the inherited rows and columns the dimensions.
    void setFixedDimensions(int fixedRows, int fixedColumns);

    BoardContents contents;
    tilePosition initialPosition;
    engine::Size parentSize;  // (0, 0) until the screen sets it
    bool fixedDimensions = false;

private:
    // The element of "contents" a cell reads; -1 (reported) past the end or
    // for an element that is neither an integer nor a string.
    int64_t elementAt(tilePosition position) const;
    void reportBadContents(const char* why) const;
    mutable bool reportedBadContents_ = false;
};
