#pragma once
// The board values of one level record, read from its "contents" array.
#include <string>

#include <rapidjson/document.h>

#include "Board/MRBoardData.h"
#include "Rules/PuzzleTypes.h"
#include "base/Geometry.h"

class BoardData : public MRBoardData {
public:
    // contents must outlive the board values (it lives in the catalogue's
    // document). Anything but an array is read as an empty array.
    BoardData(const rapidjson::Value& contents, tilePosition initial);
    ~BoardData() override;

    int getNumberOfColumns() const override;
    int getNumberOfRows() const override;
    // Cells beyond the array and elements that are neither integers nor
    // strings read "0" (logged once per board).
    std::string getTileValueForAt(tilePosition position) const override;
    engine::Size getParentSize() const override;

    int getNumberOfRowsOrColumns() const;
    static int getNumberOfRowsOrColumnsWithSize(int n);  // 5 for 25, 4 for 16, else 3
    static std::string IntToString(int n);

    void setParentSize(const engine::Size& size) { parentSize = size; }
    // Makes the inherited rows and columns the dimensions.
    void setFixedDimensions(int fixedRows, int fixedColumns);

    const rapidjson::Value* contents;  // not owned
    tilePosition initialPosition;
    engine::Size parentSize;  // (0, 0) until the screen sets it
    bool fixedDimensions = false;

private:
    void reportBadContents(const char* why) const;
    mutable bool reportedBadContents_ = false;
};
