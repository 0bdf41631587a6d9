#include "LevelsMenu/LevelsDataModel.h"

#include <limits>
#include <utility>

#include "LevelsMenu/UserScoreModel.h"
#include "base/Json.h"
#include "base/Log.h"

namespace {

constexpr int kLevelsPerPage = 16;

const rapidjson::Value& emptyArray() {
    static const rapidjson::Value empty(rapidjson::kArrayType);
    return empty;
}

// What an index outside the catalogue reads: a record with no members,
// which the board reads as zeros instead of reading past the array.
const rapidjson::Value& emptyObject() {
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}

}  // namespace

LevelsDataModel::LevelsDataModel() = default;

LevelsDataModel::LevelsDataModel(DATA_SOURCES source, const std::string& path) {
    dataSource = source;
    filePath = path;
}

LevelsDataModel::LevelsDataModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& path)
    : MRDataModel(std::move(callback), source, path) {}

LevelsDataModel::~LevelsDataModel() = default;

std::string LevelsDataModel::getProgressKeyForMode(GAME_MODE mode) {
    switch (mode) {
        case GAME_MODE_CLASSIC: return "lpass";
        case GAME_MODE_GOLD: return "lpass_mode2";
        default: return "";
    }
}

bool LevelsDataModel::parseJsonText(const std::string& text, rapidjson::Document& into) {
    // Level data is only ever walked with explicit stacks, so any depth a
    // stored text holds stays readable.
    std::string error;
    if (!engine::parseJson(text, into, &error, {.maxDepth = 0})) {
        engine::Log::writef("GetParseError %s\n", error.c_str());
        into.SetArray();
        return false;
    }
    return true;
}

const rapidjson::Value& LevelsDataModel::currentArray() {
    if (parsed_ && parsedVersion_ != getTextVersion() && parsedText_ == fileDataResponse) {
        // Reloaded with the same text: the document still answers for it.
        parsedVersion_ = getTextVersion();
    }
    if (!parsed_ || parsedVersion_ != getTextVersion()) {
        // Values of the old document may be held by records: keep it.
        if (document && handedOut_) retired_.push_back(std::move(document));
        document = std::make_shared<rapidjson::Document>();
        handedOut_ = false;
        parsedVersion_ = getTextVersion();
        parsedText_ = fileDataResponse;
        parsed_ = true;
        rootIsArray_ = false;
        if (parseJsonText(fileDataResponse, *document)) {
            rootIsArray_ = document->IsArray();
            if (!rootIsArray_) engine::Log::writef("GetParseError %s\n", "The document root is not an array.");
        }
    }
    return rootIsArray_ ? static_cast<const rapidjson::Value&>(*document) : emptyArray();
}

bool LevelsDataModel::levelsTextIsArray() {
    currentArray();
    return rootIsArray_;
}

const rapidjson::Value& LevelsDataModel::getlevelsArray() {
    const rapidjson::Value& array = currentArray();
    handedOut_ = true;
    return array;
}

std::shared_ptr<const void> LevelsDataModel::retainDocuments() {
    currentArray();
    auto kept = std::make_shared<std::vector<std::shared_ptr<rapidjson::Document>>>(retired_);
    kept->push_back(document);
    return kept;
}

int LevelsDataModel::getNumberOfLevels() {
    if (!isFileDataResponseValid()) return 0;
    const rapidjson::SizeType size = currentArray().Size();
    return size > static_cast<rapidjson::SizeType>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(size);
}

int LevelsDataModel::getNumberOfPages() { return getNumberOfLevels() / kLevelsPerPage + 1; }

const rapidjson::Value& LevelsDataModel::getLevelObjectAtIndex(int index) {
    const int n = getNumberOfLevels();
    if (index < 0 || index >= n) {
        engine::Log::writef("Level index %i is outside the catalogue of %i levels", index, n);
        return emptyObject();
    }
    handedOut_ = true;
    return currentArray()[static_cast<rapidjson::SizeType>(index)];
}

LevelDataModel* LevelsDataModel::getLevelDataAtIndex(int index) {
    auto* record = new LevelDataModel(getLevelObjectAtIndex(index));
    record->documentKeeper = retainDocuments();
    return record;
}

LevelDataModel* LevelsDataModel::getPlayableLevelAtIndex(int index) {
    const int n = getNumberOfLevels();
    if (index < 0 || index >= n) return nullptr;
    LevelDataModel* record = getLevelDataAtIndex(index);
    record->setLevelsCount(n);
    record->setLevelIndex(index);
    return record;
}

bool LevelsDataModel::isLastLevelInAllChapters(int index) {
    const int n = getNumberOfLevels();
    return n > 0 && static_cast<long long>(index) + 1 == n;
}

bool LevelsDataModel::allLevelsPassed(GAME_MODE mode) {
    UserScoreModel score(DATA_SOURCE_SETTINGS, getProgressKeyForMode(mode));
    return getNumberOfLevels() == score.getNumberOfPassedLevels();
}

LevelDataModel* LevelsDataModel::getNextLevelDataAfter(int index, GAME_MODE mode) {
    const int n = getNumberOfLevels();
    UserScoreModel score(DATA_SOURCE_SETTINGS, getProgressKeyForMode(mode));

    int next = 0;
    if (index < 0 || index >= n) {
        engine::Log::writef("Level index %i is outside the catalogue of %i levels", index, n);
    } else {
        const int page = index / kLevelsPerPage;
        const bool lastOnPage = index % kLevelsPerPage == kLevelsPerPage - 1;
        if (!lastOnPage) {
            next = index + 1;
        } else if (score.getLastPageIndexToUnlock() > page && index != n - 1) {
            next = index + 1;
        } else {
            // The following page is locked: the first level of this page
            // still to pass, or this level again.
            next = index;
            for (int id = page * kLevelsPerPage; id <= page * kLevelsPerPage + kLevelsPerPage - 1; ++id) {
                engine::Log::writef("id %i", id);
                if (!score.levelIsPassed(id)) {
                    next = id;
                    break;
                }
            }
        }
        // Nothing follows the last level: start the catalogue again.
        if (next >= n) next = 0;
    }

    LevelDataModel* record = new LevelDataModel(getLevelObjectAtIndex(next));
    record->documentKeeper = retainDocuments();
    record->setLevelsCount(n);
    record->setLevelIndex(next);
    return record;
}
