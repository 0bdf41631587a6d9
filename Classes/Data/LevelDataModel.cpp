#include "Data/LevelDataModel.h"

#include <utility>

#include <rapidjson/document.h>

#include "base/Log.h"
#include "json/Json.h"
#include "record/LevelRecord.h"

LevelValues LevelValues::fromJson(const rapidjson::Value& object) {
    BoardContents contents;
    BoardContents::Collector collect(contents);
    const puzzle::record::Record record = puzzle::record::read(object, &collect);
    return fromRecord(record, std::move(contents));
}

LevelValues LevelValues::fromRecord(const puzzle::record::Record& record, BoardContents contents) {
    using puzzle::record::Odd;
    LevelValues out;
    out.wasObject = !record.has(Odd::NotAnObject);
    out.number = record.number.value_or(0);
    out.firstActiveTilePos = tilePosition(record.startRow, record.startColumn);
    // A missing "contents" is an empty board; one that is not an array is
    // reported when the board values are made.
    out.contents = std::move(contents);
    out.contents.wasArray = !record.has(Odd::ContentsNotArray);
    out.par = record.par;
    out.solution = record.solution;
    return out;
}

LevelDataModel::LevelDataModel(const rapidjson::Value& object)
    : LevelDataModel(LevelValues::fromJson(object)) {}

LevelDataModel::LevelDataModel(LevelValues decoded) : values(std::move(decoded)) {
    if (!values.wasObject) engine::Log::write("LevelDataModel: level record is not a JSON object");
}

LevelDataModel::~LevelDataModel() = default;

std::unique_ptr<LevelDataModel> LevelDataModel::fromLayout(const puzzle::Layout<int>& layout, int par) {
    // Through the record's own text, so the board reads exactly as a
    // catalogue's record of it would.
    puzzle::record::Record record;
    record.layout = layout;
    if (par > 0) record.par = par;
    rapidjson::Document doc;
    if (!json::parse(puzzle::record::write(record), doc) || !doc.IsObject()) return nullptr;
    return std::make_unique<LevelDataModel>(doc);
}

int LevelDataModel::getChapterNumber() const { return levelIndex / 16 + 1; }

int LevelDataModel::getLevelNumberInChapter() const { return levelIndex % 16 + 1; }

BoardData* LevelDataModel::getBoardData() {
    // The record keeps its own contents, so a restart reads them unchanged.
    if (!boardData)
        boardData = std::make_unique<BoardData>(values.contents, values.firstActiveTilePos);
    return boardData.get();
}
