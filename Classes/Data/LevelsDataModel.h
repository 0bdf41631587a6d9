#pragma once
// The level catalogue of one game mode: a JSON array of level records,
// paged 16 to a chapter, with the rule for the level after a passed one.
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "Data/LevelDataModel.h"
#include "Data/MRDataModel.h"
#include "Data/PuzzleTypes.h"

class LevelsDataModel : public MRDataModel {
public:
    LevelsDataModel();
    LevelsDataModel(DATA_SOURCES source, const std::string& path);
    LevelsDataModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& path);
    ~LevelsDataModel() override;

    virtual int getNumberOfLevels();

    int getNumberOfPages();  // levels / 16 + 1
    // New records, the caller's own. They hold plain values, so they may
    // outlive the catalogue and any reload of its text. getLevelDataAtIndex
    // leaves level count and index 0.
    std::unique_ptr<LevelDataModel> getLevelDataAtIndex(int index);
    // The decoded record at index; outside the catalogue (logged) a record
    // with no members, which the board reads as zeros.
    LevelValues getLevelObjectAtIndex(int index);
    std::unique_ptr<LevelDataModel> getNextLevelDataAfter(int index, GAME_MODE mode);
    // A record as the play screens take it: level count and index set; null
    // for an index outside the catalogue.
    std::unique_ptr<LevelDataModel> getPlayableLevelAtIndex(int index);
    // The record at index of a file that must hold it (a tutorial's board, a
    // composer template), or null. A file that cannot be used was named in
    // the log when it loaded; a missing record gets one line, "TAG: FILE has
    // no WHAT N".
    static std::unique_ptr<LevelDataModel> loadRequiredRecord(const std::string& file, int index,
                                                              const char* tag, const char* what);
    bool isLastLevelInAllChapters(int index);
    bool allLevelsPassed(GAME_MODE mode);

    // "lpass", "lpass_mode2", or "" for any other mode.
    static std::string getProgressKeyForMode(GAME_MODE mode);
    // Parses without recursion, so nesting depth cannot exhaust the stack.
    // Logs "GetParseError ..." and answers false on failure.
    static bool parseJsonText(const std::string& text, rapidjson::Document& into);

    // Why a file catalogue holds no level to play, "" when it holds some:
    // the file could not be read, its text is no JSON list, the list is
    // empty, or a record is no level. Logged once, naming the file, when
    // found. A catalogue with any record that is no level is refused whole:
    // the levels after it would move to other places and other progress.
    std::string getProblem();
    // The gold editor's palette is a board of its own size; catalogues hold
    // boards of 9, 16 or 25 cells.
    void setAcceptsAnyBoardSize(bool any) { anyBoardSize_ = any; }
    // Why the element cannot be played as a level, "" when it can.
    static std::string whyNotALevel(const rapidjson::Value& record, bool anyBoardSize);
    // The same, for a record the codec has read from raw.
    static std::string whyNotALevel(const rapidjson::Value& raw, const puzzle::record::Record& record,
                                    bool anyBoardSize);

protected:
    // The levels of the present text, decoded when the text was replaced
    // since the last look; no JSON is kept.
    const std::vector<LevelValues>& currentLevels();
    // Whether the present text parses with an array root.
    bool levelsTextIsArray();

private:
    // What an index outside the catalogue reads (logged): a record with no
    // members, which the board reads as zeros.
    LevelValues levelValuesAt(int index);

    std::vector<LevelValues> levels_;
    unsigned long long parsedVersion_ = 0;
    std::string parsedText_;
    bool parsed_ = false;
    bool rootIsArray_ = false;
    bool anyBoardSize_ = false;
    std::string textProblem_;  // what is wrong with the present text, for a file

    // Checks a file's parsed text as a catalogue; "" when every record is a level.
    // records: the document's elements as the codec read them.
    std::string checkCatalogue(const std::string& parseError, const rapidjson::Document& document,
                               const std::vector<puzzle::record::Record>& records) const;
};
