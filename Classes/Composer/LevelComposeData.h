#pragma once
// The levels made with the composer, one settings value per mode
// ("composedLevels", "composedLevelsMode2"): compact JSON level records
// joined by commas, without brackets. Read like a catalogue once the owner
// has wrapped the loaded text in brackets.
#include <string>

#include <rapidjson/document.h>

#include "LevelsMenu/LevelsDataModel.h"

class Board;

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
    void saveLevelWithBoard(Board* board);
    void deleteLevelAtindex(int index);

    static std::string IntToString(int n);
    static bool is_number(const std::string& text);
    // Compact JSON of a value, written without recursion; false when some
    // part of it has no JSON text (an infinity).
    static bool writeCompactJson(const rapidjson::Value& value, std::string& out);

    static constexpr const char* kClassicKey = "composedLevels";
    static constexpr const char* kGoldKey = "composedLevelsMode2";
    static constexpr const char* kNumberMember = "number------------------";

protected:
    rapidjson::Document totalLevelsDocument;
};
