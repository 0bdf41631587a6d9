#include "Rules/LevelDataModel.h"

#include <climits>
#include <cstdint>
#include <string_view>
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

tilePosition startTileOf(const rapidjson::Value* selected, int contentsLength) {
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
    // One walk over the members; of a name given twice the first counts,
    // as with a lookup.
    const rapidjson::Value* number = nullptr;
    const rapidjson::Value* contents = nullptr;
    const rapidjson::Value* par = nullptr;
    const rapidjson::Value* solution = nullptr;
    const rapidjson::Value* selected = nullptr;
    for (const auto& member : object.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value** slot = name == "number"            ? &number
                                        : name == "contents"        ? &contents
                                        : name == "par"             ? &par
                                        : name == "solution"        ? &solution
                                        : name == "initialSelected" ? &selected
                                                                    : nullptr;
        if (slot && !*slot) *slot = &member.value;
    }
    if (number && number->IsInt()) out.number = number->GetInt();
    // A missing "contents" is an empty board; one that is not an array is
    // reported when the board values are made.
    if (contents) out.contents = BoardContents::fromJson(*contents);
    const std::size_t length = out.contents.cells.size();
    out.firstActiveTilePos = startTileOf(selected, length > INT_MAX ? INT_MAX : static_cast<int>(length));
    if (par && par->IsInt()) out.par = par->GetInt();
    if (solution && solution->IsString())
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
