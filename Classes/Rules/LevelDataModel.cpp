#include "Rules/LevelDataModel.h"

#include <climits>
#include <cstdint>
#include <utility>

#include <rapidjson/document.h>

#include "base/Log.h"

namespace {

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Positions far outside any board stay outside it instead of wrapping.
int32_t clampToInt(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

tilePosition startTileOf(const rapidjson::Value& object, int contentsLength) {
    const rapidjson::Value* selected = findMember(object, "initialSelected");
    if (!selected) return tilePosition(0, 2);
    int64_t first = 0;
    int64_t second = 2;
    const rapidjson::Value* x = findMember(*selected, "x");
    const rapidjson::Value* y = findMember(*selected, "y");
    // Members that are not integers count as missing.
    if (x && y && x->IsInt() && y->IsInt()) {
        first = x->GetInt();
        second = y->GetInt();
    }
    const int64_t n = BoardData::getNumberOfRowsOrColumnsWithSize(contentsLength);
    return tilePosition(clampToInt(n - second - 1), clampToInt(first));
}

}  // namespace

LevelValues LevelValues::fromJson(const rapidjson::Value& object) {
    LevelValues out;
    out.wasObject = object.IsObject();
    if (!out.wasObject) return out;
    if (const rapidjson::Value* number = findMember(object, "number"); number && number->IsInt())
        out.number = number->GetInt();
    // A missing "contents" is an empty board; one that is not an array is
    // reported when the board values are made.
    if (const rapidjson::Value* contents = findMember(object, "contents"))
        out.contents = BoardContents::fromJson(*contents);
    const std::size_t length = out.contents.cells.size();
    out.firstActiveTilePos = startTileOf(object, length > INT_MAX ? INT_MAX : static_cast<int>(length));
    if (const rapidjson::Value* par = findMember(object, "par"); par && par->IsInt()) out.par = par->GetInt();
    if (const rapidjson::Value* solution = findMember(object, "solution"); solution && solution->IsString())
        out.solution.emplace(solution->GetString(), solution->GetStringLength());
    return out;
}

LevelDataModel::LevelDataModel(const rapidjson::Value& object)
    : LevelDataModel(LevelValues::fromJson(object)) {}

LevelDataModel::LevelDataModel(LevelValues decoded) : values(std::move(decoded)) {
    if (!values.wasObject) engine::Log::write("LevelDataModel: level record is not a JSON object");
}

LevelDataModel::~LevelDataModel() = default;

int LevelDataModel::getChapterNumber() const { return levelIndex / 16 + 1; }

int LevelDataModel::getLevelNumberInChapter() const { return levelIndex % 16 + 1; }

BoardData* LevelDataModel::getBoardData() {
    // The record keeps its own contents, so a restart reads them unchanged.
    if (!boardData) boardData = std::make_unique<BoardData>(values.contents, values.firstActiveTilePos);
    return boardData.get();
}
