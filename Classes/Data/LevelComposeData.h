#pragma once
// The levels made with the composer, one settings value per mode
// ("composedLevels", "composedLevelsMode2"): compact JSON level records
// joined by commas, without brackets. Read like a catalogue once the owner
// has wrapped the loaded text in brackets.
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "Data/LevelsDataModel.h"
#include "Data/PuzzleTypes.h"
#include "core/Position.h"
#include "record/SettingsKeys.h"

class Board;
class BoardData;

class LevelComposeData : public LevelsDataModel {
public:
    // Loads at once.
    LevelComposeData(DATA_SOURCES source, const std::string& key);
    // Does not load.
    LevelComposeData(dataResponseCallback callback, DATA_SOURCES source, const std::string& key);
    ~LevelComposeData() override;

    // Every count, save and delete reads the store anew; an emptied store
    // therefore reads as empty, not as the text of an earlier load.
    void loadData() override;

    std::string getAllLevelsString();
    int getTotalNumberOfLevels();
    // The board as the rules or the editor hold it; values gives the grid
    // and the start the board was built with (a gold record starts there,
    // a classic one where the layout's marker is). False when nothing was
    // saved: the stored list does not read, or the store could not write
    // (Settings::lastFailure).
    bool saveLevelWithLayout(const puzzle::Layout<int>& layout, const BoardData* values);
    // The same for what a board shows: the layout it was last told (the
    // rules' present state) and the board values it was built with.
    // Defined with the board, which this layer only names.
    bool saveLevelWithBoard(Board* board);
    // True when record `index` was taken out of the list; false when the
    // list does not read, holds no such record, or could not be written.
    bool deleteLevelAtindex(int index);

    // The last save or delete failed in the settings store's write (not in
    // the composer's own checks): Settings::lastFailure says why.
    bool writeFailed() const { return writeFailed_; }

    static std::string IntToString(int n);
    static bool is_number(const std::string& text);
    // Compact JSON of a value, written without recursion; false when some
    // part of it has no JSON text (an infinity).
    static bool writeCompactJson(const rapidjson::Value& value, std::string& out);

    static constexpr const char* kClassicKey = SettingsKeys::composedLevels.name;
    static constexpr const char* kGoldKey = SettingsKeys::composedLevelsMode2.name;
    static constexpr const char* kNumberMember = "number------------------";

protected:
    rapidjson::Document totalLevelsDocument;

private:
    bool writeFailed_ = false;
};
