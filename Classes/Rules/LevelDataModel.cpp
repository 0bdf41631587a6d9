#include "Rules/LevelDataModel.h"

#include <climits>
#include <cstdint>

#include "base/Log.h"

namespace {

const rapidjson::Value& emptyArray() {
    static const rapidjson::Value empty(rapidjson::kArrayType);
    return empty;
}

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

}  // namespace

LevelDataModel::LevelDataModel(const rapidjson::Value& object) : levelObject(&object) {
    if (!object.IsObject()) engine::Log::write("LevelDataModel: level record is not a JSON object");
}

LevelDataModel::~LevelDataModel() = default;

int LevelDataModel::getChapterNumber() const { return levelIndex / 16 + 1; }

int LevelDataModel::getLevelNumberInChapter() const { return levelIndex % 16 + 1; }

int LevelDataModel::getLevelNumber() const {
    const rapidjson::Value* number = findMember(*levelObject, "number");
    return number && number->IsInt() ? number->GetInt() : 0;
}

tilePosition LevelDataModel::getFirstActiveTilePos() const {
    int64_t first = 0;
    int64_t second = 2;
    const rapidjson::Value* selected = findMember(*levelObject, "initialSelected");
    if (!selected) return tilePosition(0, 2);
    const rapidjson::Value* x = findMember(*selected, "x");
    const rapidjson::Value* y = findMember(*selected, "y");
    // Members that are not integers count as missing.
    if (x && y && x->IsInt() && y->IsInt()) {
        first = x->GetInt();
        second = y->GetInt();
    }
    const rapidjson::Value* contents = findMember(*levelObject, "contents");
    const int length = contents && contents->IsArray() ? static_cast<int>(contents->Size()) : 0;
    const int64_t n = BoardData::getNumberOfRowsOrColumnsWithSize(length);
    return tilePosition(clampToInt(n - second - 1), clampToInt(first));
}

BoardData* LevelDataModel::getBoardData() {
    if (!boardData) {
        const rapidjson::Value* contents = findMember(*levelObject, "contents");
        boardData = std::make_unique<BoardData>(contents ? *contents : emptyArray(), getFirstActiveTilePos());
    }
    return boardData.get();
}
