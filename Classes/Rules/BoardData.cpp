/*
 * Turns a level's JSON array into cell values addressed by row and column. Dimensions come either
 * from the array's length or from fixed numbers set after construction, and each lookup maps a
 * position to an index with whichever holds at that moment. Bad input never stops a lookup: it
 * yields "0" and is logged once per object.
 */
#include "Rules/BoardData.h"

#include <cstdint>

#include "base/Log.h"

namespace {

const rapidjson::Value& emptyArray() {
    // Static, because contents keeps a pointer to it after the constructor returns.
    static const rapidjson::Value empty(rapidjson::kArrayType);
    return empty;
}

}  // namespace

// Bad cells are reported when read, not here: the gold editor's palette fixes
// its dimensions after construction, so the needed length is not known yet.
BoardData::BoardData(const rapidjson::Value& contentsArray, tilePosition initial)
    : contents(contentsArray.IsArray() ? &contentsArray : &emptyArray()), initialPosition(initial) {
    if (!contentsArray.IsArray()) reportBadContents("is not an array");
}

BoardData::~BoardData() = default;

void BoardData::reportBadContents(const char* why) const {
    if (reportedBadContents_) return;
    reportedBadContents_ = true;
    engine::Log::writef("BoardData: level \"contents\" %s; such cells read \"0\"", why);
}

int BoardData::getNumberOfRowsOrColumnsWithSize(int n) {
    // Other lengths count as 3 by 3, so with 7 cells the last two positions of row 0 read "0".
    if (n == 25) return 5;
    if (n == 16) return 4;
    return 3;
}

int BoardData::getNumberOfRowsOrColumns() const {
    return getNumberOfRowsOrColumnsWithSize(static_cast<int>(contents->Size()));
}

int BoardData::getNumberOfRows() const { return fixedDimensions ? rows : getNumberOfRowsOrColumns(); }

int BoardData::getNumberOfColumns() const { return fixedDimensions ? columns : getNumberOfRowsOrColumns(); }

void BoardData::setFixedDimensions(int fixedRows, int fixedColumns) {
    rows = fixedRows;
    columns = fixedColumns;
    fixedDimensions = true;
}

std::string BoardData::getTileValueForAt(tilePosition position) const {
    const int64_t r = getNumberOfRows();
    const int64_t c = getNumberOfColumns();
    // Row 0 is the last row in the array: on a 4 by 4 board, row 0 column 1 gives (4 - 0 - 1) * 4
    // + 1 = 13.
    int64_t index = (r - position.row - 1) * c + position.column;
    // On an empty array index 0 still fails the next check, so nothing is read out of range.
    if (index < 0) index = 0;
    if (index >= static_cast<int64_t>(contents->Size())) {
        reportBadContents("is too short for its board");
        return "0";
    }
    const rapidjson::Value& element = (*contents)[static_cast<rapidjson::SizeType>(index)];
    if (element.IsString()) return std::string(element.GetString(), element.GetStringLength());
    if (element.IsInt()) return IntToString(element.GetInt());
    reportBadContents("holds an element that is neither an integer nor a string");
    return "0";
}

engine::Size BoardData::getParentSize() const { return parentSize; }

std::string BoardData::IntToString(int n) { return std::to_string(n); }
