/*
 * Turns the loaded catalogue text into level values and picks levels from them. Lookups go through
 * currentLevels, which parses on first use and again only after the text has changed, so the text
 * must be loaded first but needs no separate parse step. Records are built anew for each request
 * and belong to the caller. allLevelsPassed and getNextLevelDataAfter read the player's progress
 * from the settings store on each call.
 */
#include "LevelsMenu/LevelsDataModel.h"

#include <cstddef>
#include <limits>
#include <utility>

#include <rapidjson/document.h>

#include "LevelsMenu/UserScoreModel.h"
#include "base/Json.h"
#include "base/Log.h"

namespace {

constexpr int kLevelsPerPage = 16;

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
        // Leaves an empty array behind, so a caller that ignores the result finds no levels
        // instead of a half-built document.
        into.SetArray();
        return false;
    }
    return true;
}

// The returned reference is to levels_, which is cleared and refilled by the first call after a
// change of text, so do not hold on to its elements across a reload.
const std::vector<LevelValues>& LevelsDataModel::currentLevels() {
    if (parsed_ && parsedVersion_ != getTextVersion() && parsedText_ == fileDataResponse) {
        // Reloaded with the same text: the levels still answer for it.
        parsedVersion_ = getTextVersion();
    }
    if (!parsed_ || parsedVersion_ != getTextVersion()) {
        parsedVersion_ = getTextVersion();
        parsedText_ = fileDataResponse;
        // Set before the parse, so a text that fails is logged once and not parsed again on each
        // call.
        parsed_ = true;
        rootIsArray_ = false;
        levels_.clear();
        rapidjson::Document document;
        if (parseJsonText(fileDataResponse, document)) {
            rootIsArray_ = document.IsArray();
            if (!rootIsArray_) engine::Log::writef("GetParseError %s\n", "The document root is not an array.");
        }
        if (rootIsArray_) {
            levels_.reserve(document.Size());
            for (const rapidjson::Value& level : document.GetArray())
                levels_.push_back(LevelValues::fromJson(level));
        }
    }
    return levels_;
}

bool LevelsDataModel::levelsTextIsArray() {
    // Called for its effect: rootIsArray_ describes the last parse, which may be of an older text.
    currentLevels();
    return rootIsArray_;
}

int LevelsDataModel::getNumberOfLevels() {
    // Without text there is nothing to parse, and no parse error is logged.
    if (!isFileDataResponseValid()) return 0;
    const std::size_t size = currentLevels().size();
    return size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(size);
}

// 40 levels give 3 pages, and an empty catalogue still has one.
int LevelsDataModel::getNumberOfPages() { return getNumberOfLevels() / kLevelsPerPage + 1; }

LevelValues LevelsDataModel::levelValuesAt(int index) {
    const int n = getNumberOfLevels();
    if (index < 0 || index >= n) {
        engine::Log::writef("Level index %i is outside the catalogue of %i levels", index, n);
        // Callers get default values, not a failure; getPlayableLevelAtIndex tests the range
        // itself so that it can answer null.
        return LevelValues{};
    }
    return currentLevels()[static_cast<std::size_t>(index)];
}

std::unique_ptr<LevelDataModel> LevelsDataModel::getLevelDataAtIndex(int index) {
    return std::make_unique<LevelDataModel>(levelValuesAt(index));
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
    // Widened because index + 1 would overflow at the largest int; n > 0 keeps -1 from matching an
    // empty catalogue.
    return n > 0 && static_cast<long long>(index) + 1 == n;
}

bool LevelsDataModel::allLevelsPassed(GAME_MODE mode) {
    UserScoreModel score(DATA_SOURCE_SETTINGS, getProgressKeyForMode(mode));
    // Compares how many were passed, not which ones.
    return getNumberOfLevels() == score.getNumberOfPassedLevels();
}

std::unique_ptr<LevelDataModel> LevelsDataModel::getNextLevelDataAfter(int index, GAME_MODE mode) {
    const int n = getNumberOfLevels();
    // Loaded here, so a level saved just before this call counts.
    UserScoreModel score(DATA_SOURCE_SETTINGS, getProgressKeyForMode(mode));

    // An index outside the catalogue leads back to the first level.
    int next = 0;
    if (index < 0 || index >= n) {
        engine::Log::writef("Level index %i is outside the catalogue of %i levels", index, n);
    } else {
        const int page = index / kLevelsPerPage;
        const bool lastOnPage = index % kLevelsPerPage == kLevelsPerPage - 1;
        if (!lastOnPage) {
            // Levels on the same page need no unlock check: 5 leads to 6.
            next = index + 1;
        } else if (score.getLastPageIndexToUnlock() > page && index != n - 1) {
            // Going from level 15 to 16 needs a last open page above 0, which takes at least 10
            // passed levels. The catalogue's last level is left out because no page follows it.
            next = index + 1;
        } else {
            // The following page is locked: the first level of this page
            // still to pass, or this level again.
            next = index;
            // After level 15 with only 9 passed, the search runs from 0 to 15 and stops at the
            // first gap, say 3. If the whole page is passed, next stays at index.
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

    // In an empty catalogue 0 is out of range too, so the record holds default values and a count
    // of 0; it is not null.
    auto record = std::make_unique<LevelDataModel>(levelValuesAt(next));
    record->setLevelsCount(n);
    record->setLevelIndex(next);
    return record;
}
