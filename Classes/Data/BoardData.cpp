#include "Data/BoardData.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <rapidjson/document.h>

#include "base/Log.h"

BoardContents BoardContents::fromJson(const rapidjson::Value& contents) {
    BoardContents out;
    if (!contents.IsArray()) {
        out.wasArray = false;
        return out;
    }
    // The codec reads the values; only the text a tile shows is kept here.
    out.cells.reserve(contents.Size());
    for (const rapidjson::Value& element : contents.GetArray()) {
        if (element.IsString())
            out.cells.emplace_back(std::in_place_type<std::string>, element.GetString(), element.GetStringLength());
        else if (element.IsInt())
            out.cells.emplace_back(element.GetInt());
        else
            out.cells.emplace_back(std::monostate{});
    }
    return out;
}

// Bad cells are reported when read, not here: the gold editor's palette fixes
// its dimensions after construction, so the needed length is not known yet.
BoardData::BoardData(BoardContents values, tilePosition initial)
    : contents(std::move(values)), initialPosition(initial) {
    if (!contents.wasArray) reportBadContents("is not an array");
}

BoardData::BoardData(const rapidjson::Value& contentsArray, tilePosition initial)
    : BoardData(BoardContents::fromJson(contentsArray), initial) {}

BoardData::~BoardData() = default;

void BoardData::reportBadContents(const char* why) const {
    if (reportedBadContents_) return;
    reportedBadContents_ = true;
    engine::Log::writef("BoardData: level \"contents\" %s; such cells read \"0\"", why);
}

int BoardData::getNumberOfRowsOrColumnsWithSize(int n) {
    if (n == 25) return 5;
    if (n == 16) return 4;
    return 3;
}

int BoardData::getNumberOfRowsOrColumns() const {
    const std::size_t n = contents.cells.size();
    return getNumberOfRowsOrColumnsWithSize(n > static_cast<std::size_t>(std::numeric_limits<int>::max())
                                                ? std::numeric_limits<int>::max()
                                                : static_cast<int>(n));
}

int BoardData::getNumberOfRows() const { return fixedDimensions ? rows : getNumberOfRowsOrColumns(); }

int BoardData::getNumberOfColumns() const { return fixedDimensions ? columns : getNumberOfRowsOrColumns(); }

void BoardData::setFixedDimensions(int fixedRows, int fixedColumns) {
    rows = fixedRows;
    columns = fixedColumns;
    fixedDimensions = true;
}

int64_t BoardData::elementAt(tilePosition position) const {
    int64_t index =
        puzzle::record::elementOfCell(position.row, position.column, getNumberOfRows(), getNumberOfColumns());
    if (index < 0) index = 0;
    if (index >= static_cast<int64_t>(contents.cells.size())) {
        reportBadContents("is too short for its board");
        return -1;
    }
    if (std::holds_alternative<std::monostate>(contents.cells[static_cast<std::size_t>(index)])) {
        reportBadContents("holds an element that is neither an integer nor a string");
        return -1;
    }
    return index;
}

std::string BoardData::getTileValueForAt(tilePosition position) const {
    const int64_t index = elementAt(position);
    if (index < 0) return "0";
    const BoardCell& cell = contents.cells[static_cast<std::size_t>(index)];
    if (const auto* text = std::get_if<std::string>(&cell)) return *text;
    return IntToString(std::get<int>(cell));
}

engine::Size BoardData::getParentSize() const { return parentSize; }

std::string BoardData::IntToString(int n) { return std::to_string(n); }

puzzle::Layout<int> BoardData::getStartLayout() const {
    puzzle::Layout<int> layout;
    layout.side = 0;
    layout.start = -1;
    const int side = getNumberOfRows();
    if (side != getNumberOfColumns() || side < 1 || side > puzzle::kMaxSide) return layout;
    layout.side = side;
    // Each cell as the record codec reads its element.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int64_t index = elementAt(tilePosition(r, c));
            if (index < 0) continue;
            const BoardCell& element = contents.cells[static_cast<std::size_t>(index)];
            const auto* text = std::get_if<std::string>(&element);
            const puzzle::record::Cell cell = text ? puzzle::record::readValueString(*text)
                                                   : puzzle::record::Cell{std::get<int>(element)};
            layout.value[r * side + c] = cell.value;
            layout.kind[r * side + c] = cell.kind;
        }
    const tilePosition s = initialPosition;
    if (s.row >= 0 && s.column >= 0 && s.row < side && s.column < side) layout.start = s.row * side + s.column;
    return layout;
}
