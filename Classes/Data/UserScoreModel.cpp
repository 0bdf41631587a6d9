/*
 * Keeps the passed levels as a comma-joined text and answers questions about progress from it. The
 * queries split or scan the copy loaded into fileDataResponse and do not go back to the store, so
 * a save made elsewhere shows only after a reload or a save through this object. saveLevelWithId
 * changes the stored value first and then re-reads it into the copy. Counting goes by pieces of
 * text, while page and chapter checks look at the ids.
 */
#include "Data/UserScoreModel.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "base/Log.h"
#include "services/Settings.h"

namespace {

constexpr int kLevelsPerPage = 16;
// Fewer than a page holds, so a page can open before the one ahead of it is complete.
constexpr int kLevelsPerUnlock = 10;

std::string idText(int id) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", id);
    return buffer;
}

// Like atoi, but a piece too long for an int saturates instead of
// overflowing.
long long pieceValue(const std::string& piece) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
    bool negative = false;
    // Steps over the sign as it reads it.
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    long long value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Stopping here keeps value small enough that the next multiplication fits a long long.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    // Text after the digits is ignored and a piece without digits gives 0: "12x" is 12, "abc" is
    // 0.
    return negative ? -value : value;
}

}  // namespace

// Loads before a callback can be set, so this load reports to nobody. Called from a constructor,
// loadData does not reach an override in a derived class.
UserScoreModel::UserScoreModel(DATA_SOURCES source, const std::string& key) {
    dataSource = source;
    filePath = key;
    loadData();
}

UserScoreModel::UserScoreModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& key)
    : MRDataModel(std::move(callback), source, key) {}

UserScoreModel::~UserScoreModel() = default;

std::vector<std::string> UserScoreModel::splitPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        pieces.emplace_back(text, start, comma - start);
        start = comma + 1;
    }
    // "a,,b" gives "a", "", "b"; a leading comma gives a leading empty piece.
    return pieces;
}

bool UserScoreModel::textHoldsId(const std::string& text, int id) {
    if (text.empty()) return false;
    // Whole pieces are compared as text, so 1 is not found in "12,21", and a stored "07" does not
    // count as 7.
    const std::string wanted = idText(id);
    std::size_t start = 0;
    // start equals the size after a trailing comma; the empty piece there matches no id.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (text.compare(start, comma - start, wanted) == 0) return true;
        if (comma == text.size()) break;
        start = comma + 1;
    }
    return false;
}

bool UserScoreModel::saveLevelWithId(int id) {
    if (filePath.empty()) {
        engine::Log::write("Could not save game data, settings key not specified");
        return false;
    }
    // Indexes are stored without sign.
    if (id < 0) {
        engine::Log::writef("Not saving passed level %i: not a catalogue index", id);
        return false;
    }
    // Appended to the value as it is on disk at the write, under the
    // writers' lock: a level another game or tab saved since is kept.
    engine::Settings* settings = engine::Settings::getInstance();
    if (!settings->updateStringForKey(filePath, [id](std::string& text) {
            // A second copy of an id would raise the count in getNumberOfPassedLevels.
            if (textHoldsId(text, id)) return false;
            char buffer[32];
            if (text.empty()) {
                std::snprintf(buffer, sizeof buffer, "%i", id);
                text = buffer;
            } else {
                std::snprintf(buffer, sizeof buffer, ",%i", id);
                text += buffer;  // "%s,%i"
            }
            return true;
        })) {
        engine::Log::writef("Could not save passed level %i under \"%s\"", id, filePath.c_str());
        return false;
    }
    // The object answers with its own save too.
    replaceText(settings->getStringForKey(filePath));
    return true;
}

bool UserScoreModel::levelIsPassed(int id) { return textHoldsId(fileDataResponse, id); }

// Counts pieces, not distinct ids: "3,3,7" gives 3.
int UserScoreModel::getNumberOfPassedLevels() {
    const std::size_t pieces = splitPieces(fileDataResponse).size();
    return pieces > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(pieces);
}

int UserScoreModel::passedLevelsCount() { return getNumberOfPassedLevels(); }

int UserScoreModel::getHighestPassedLevelPageIndex() {
    // Starting at 0 gives page 0 when nothing is passed. The text is in order of passing, so each
    // piece is looked at: "5,40,12" gives 40 / 16 = 2.
    long long highest = 0;
    for (const std::string& piece : splitPieces(fileDataResponse)) {
        const long long value = pieceValue(piece);
        if (value > highest) highest = value;
    }
    return static_cast<int>(highest / kLevelsPerPage);
}

// 25 passed levels give 2, so pages 0 to 2 are open.
int UserScoreModel::getLastPageIndexToUnlock() { return getNumberOfPassedLevels() / kLevelsPerUnlock; }

int UserScoreModel::getNumberOfLevelsToUnlockPage(int page) {
    // Zero or less means the page is open already: with 13 passed, page 2 needs 7 more and page 1
    // gives -3. The product is taken in long long because a large page would overflow an int.
    const long long needed = static_cast<long long>(page) * kLevelsPerUnlock - getNumberOfPassedLevels();
    if (needed > INT_MAX) return INT_MAX;
    if (needed < INT_MIN) return INT_MIN;
    return static_cast<int>(needed);
}

bool UserScoreModel::isChapterPassed(int chapter) {
    if (fileDataResponse.empty()) return false;
    // Chapter 1 covers ids 16 to 31, and a single one missing makes the answer false.
    const long long first = static_cast<long long>(chapter) * kLevelsPerPage;
    for (long long id = first; id < first + kLevelsPerPage; ++id) {
        // Comes before the cast below, which would change an id outside the int range.
        if (id < INT_MIN || id > INT_MAX) return false;
        if (!levelIsPassed(static_cast<int>(id))) return false;
    }
    return true;
}
