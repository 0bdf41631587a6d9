#include "Data/LevelsDataModel.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

#include "Data/UserScoreModel.h"
#include "json/Json.h"
#include "base/Log.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"

namespace {

constexpr int kLevelsPerPage = 16;

// Keeps both what the check needs of each element and what the tiles do.
struct CheckedCollector final : puzzle::record::ElementSink {
    explicit CheckedCollector(BoardContents& into) : into(into) {}
    void contents(const rapidjson::Value& array) override {
        into = BoardContents::fromJson(array);
        cells.reserve(array.Size());
        for (const rapidjson::Value& element : array.GetArray()) cells.push_back(puzzle::record::readCell(element));
    }
    BoardContents& into;
    std::vector<puzzle::record::Cell> cells;
};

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
        case GAME_MODE_CLASSIC:
            return SettingsKeys::lpass.name;
        case GAME_MODE_GOLD:
            return SettingsKeys::lpass_mode2.name;
        default: return "";
    }
}

bool LevelsDataModel::parseJsonText(const std::string& text, rapidjson::Document& into) {
    // Level data is only ever walked with explicit stacks, so any depth a
    // stored text holds stays readable.
    std::string error;
    if (!json::parse(text, into, &error, {.maxDepth = 0})) {
        engine::Log::writef("GetParseError %s\n", error.c_str());
        into.SetArray();
        return false;
    }
    return true;
}

const std::vector<LevelValues>& LevelsDataModel::currentLevels() {
    if (parsed_ && parsedVersion_ != getTextVersion() && parsedText_ == fileDataResponse) {
        // Reloaded with the same text: the levels still answer for it.
        parsedVersion_ = getTextVersion();
    }
    if (!parsed_ || parsedVersion_ != getTextVersion()) {
        parsedVersion_ = getTextVersion();
        parsedText_ = fileDataResponse;
        parsed_ = true;
        rootIsArray_ = false;
        textProblem_.clear();
        levels_.clear();
        rapidjson::Document document;
        const bool fromFile = dataSource == DATA_SOURCE_FILE;
        if (fromFile) {
            // A file's problems are told in one line that names it.
            std::string error;
            json::parse(fileDataResponse, document, &error, {.maxDepth = 0});
            // Each record is read once, for the check and for the level.
            std::vector<puzzle::record::Record> records;
            std::vector<BoardContents> contents;
            if (error.empty() && document.IsArray()) {
                records.reserve(document.Size());
                contents.resize(document.Size());
                for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
                    CheckedCollector collect(contents[i]);
                    records.push_back(puzzle::record::read(document[i], &collect));
                    records.back().contents = std::move(collect.cells);
                }
            }
            textProblem_ = checkCatalogue(error, document, records);
            // Every record is a level, or none is played.
            rootIsArray_ = textProblem_.empty();
            if (!rootIsArray_) reportLoadProblem(textProblem_);
            if (rootIsArray_) {
                levels_.reserve(records.size());
                for (std::size_t i = 0; i < records.size(); ++i)
                    levels_.push_back(LevelValues::fromRecord(records[i], std::move(contents[i])));
            }
        } else if (parseJsonText(fileDataResponse, document)) {
            rootIsArray_ = document.IsArray();
            if (!rootIsArray_) engine::Log::writef("GetParseError %s\n", "The document root is not an array.");
            if (rootIsArray_) {
                levels_.reserve(document.Size());
                for (const rapidjson::Value& level : document.GetArray())
                    levels_.push_back(LevelValues::fromJson(level));
            }
        }
    }
    return levels_;
}

namespace {

const char* jsonKind(const rapidjson::Value& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "true or false";
        case rapidjson::kObjectType:
            return "an object";
        case rapidjson::kArrayType:
            return "a list";
        case rapidjson::kStringType:
            return "a string";
        case rapidjson::kNumberType:
            return "a number";
    }
    return "something else";
}

// "at offset N" of the parser's message: where the error is.
std::size_t errorOffset(const std::string& error) {
    const std::size_t at = error.rfind(" at offset ");
    if (at == std::string::npos) return 0;
    return static_cast<std::size_t>(std::strtoull(error.c_str() + at + 11, nullptr, 10));
}

}  // namespace

std::string LevelsDataModel::whyNotALevel(const rapidjson::Value& record, bool anyBoardSize) {
    return whyNotALevel(record, puzzle::record::read(record), anyBoardSize);
}

std::string LevelsDataModel::whyNotALevel(const rapidjson::Value& raw, const puzzle::record::Record& record,
                                          bool anyBoardSize) {
    using puzzle::record::Form;
    using puzzle::record::Odd;
    if (record.has(Odd::NotAnObject)) return std::string("it is ") + jsonKind(raw) + ", not an object";
    if (record.has(Odd::NoContents)) return "it has no \"contents\"";
    if (record.has(Odd::ContentsNotArray))
        return std::string("its \"contents\" is ") + jsonKind(raw.FindMember("contents")->value) + ", not a list";
    const std::size_t n = record.contents.size();
    if (!anyBoardSize && record.has(Odd::ContentsLength))
        return "its \"contents\" holds " + std::to_string(n) + " cells, not 9, 16 or 25";
    for (std::size_t i = 0; i < n; ++i) {
        // A cell as the level files write it: a whole number of at most nine
        // digits, alone or behind "b" (a dark tile) or "d" (a dead cell).
        const puzzle::record::Cell& cell = record.contents[i];
        if (cell.form == Form::Int && cell.value > -1000000000 && cell.value < 1000000000) continue;
        if (cell.form == Form::Decimal || cell.form == Form::Prefixed) continue;
        const rapidjson::Value& element = raw.FindMember("contents")->value[static_cast<rapidjson::SizeType>(i)];
        return "cell " + std::to_string(i + 1) + " of its \"contents\" is " +
               (element.IsString() || element.IsNumber() ? std::string("no tile value") : jsonKind(element));
    }
    return "";
}

std::string LevelsDataModel::checkCatalogue(const std::string& parseError, const rapidjson::Document& document,
                                            const std::vector<puzzle::record::Record>& records) const {
    if (!parseError.empty()) {
        // Where only whitespace follows the error, the text stopped early.
        const std::size_t at = errorOffset(parseError);
        const std::size_t end = fileDataResponse.find_last_not_of(" \t\r\n");
        if (end != std::string::npos && at > end)
            return "the text ends too early, as if cut short (" + parseError + ")";
        return "it is not valid JSON (" + parseError + ")";
    }
    if (!document.IsArray()) return std::string("it is ") + jsonKind(document) + ", not a list of levels";
    const rapidjson::SizeType n = document.Size();
    if (n == 0) return "it holds no levels";
    std::string first;
    rapidjson::SizeType firstIndex = 0, bad = 0;
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        std::string why = whyNotALevel(document[i], records[i], anyBoardSize_);
        if (why.empty()) continue;
        if (bad++ == 0) {
            first = std::move(why);
            firstIndex = i;
        }
    }
    if (bad == 0) return "";
    std::string problem =
        "record " + std::to_string(firstIndex + 1) + " of " + std::to_string(n) + " is no level: " + first;
    if (bad > 1) problem += " (" + std::to_string(bad - 1) + " more records are no levels)";
    return problem;
}

std::string LevelsDataModel::getProblem() {
    if (getNumberOfLevels() > 0) return "";
    if (!isFileDataResponseValid()) return loadProblem.empty() ? "nothing was loaded" : loadProblem;
    currentLevels();
    return textProblem_.empty() ? "it holds no levels" : textProblem_;
}

bool LevelsDataModel::levelsTextIsArray() {
    currentLevels();
    return rootIsArray_;
}

int LevelsDataModel::getNumberOfLevels() {
    if (!isFileDataResponseValid()) return 0;
    const std::size_t size = currentLevels().size();
    return size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(size);
}

int LevelsDataModel::getNumberOfPages() { return getNumberOfLevels() / kLevelsPerPage + 1; }

LevelValues LevelsDataModel::levelValuesAt(int index) {
    const int n = getNumberOfLevels();
    if (index < 0 || index >= n) {
        engine::Log::writef("Level index %i is outside the catalogue of %i levels", index, n);
        return LevelValues{};
    }
    return currentLevels()[static_cast<std::size_t>(index)];
}

LevelValues LevelsDataModel::getLevelObjectAtIndex(int index) { return levelValuesAt(index); }

std::unique_ptr<LevelDataModel> LevelsDataModel::getLevelDataAtIndex(int index) {
    return std::make_unique<LevelDataModel>(getLevelObjectAtIndex(index));
}

std::unique_ptr<LevelDataModel> LevelsDataModel::loadRequiredRecord(const std::string& file, int index,
                                                                    const char* tag, const char* what) {
    LevelsDataModel catalogue(DATA_SOURCE_FILE, file);
    catalogue.loadData();
    const int count = catalogue.getNumberOfLevels();
    if (index >= 0 && index < count) return catalogue.getLevelDataAtIndex(index);
    if (count > 0) engine::Log::writef("%s: %s has no %s %i", tag, catalogue.getLoadedFrom().c_str(), what, index);
    return nullptr;
}

std::unique_ptr<LevelDataModel> LevelsDataModel::getPlayableLevelAtIndex(int index) {
    const int n = getNumberOfLevels();
    if (index < 0 || index >= n) return nullptr;
    std::unique_ptr<LevelDataModel> record = getLevelDataAtIndex(index);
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

std::unique_ptr<LevelDataModel> LevelsDataModel::getNextLevelDataAfter(int index, GAME_MODE mode) {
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

    auto record = std::make_unique<LevelDataModel>(levelValuesAt(next));
    record->setLevelsCount(n);
    record->setLevelIndex(next);
    return record;
}
