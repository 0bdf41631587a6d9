#pragma once
// One level record: the plain values of a level, its index in the catalogue
// that made it and that catalogue's level count. It holds no JSON, so it
// lives on its own, whatever happens to the text it was read from.
#include <memory>
#include <optional>
#include <string>

#include <rapidjson/fwd.h>

#include "Data/BoardData.h"
#include "Data/PuzzleTypes.h"
#include "core/Position.h"

// What a level file says of one level, decoded once by the record codec.
struct LevelValues {
    int number = 0;                         // "number", 0 when absent
    tilePosition firstActiveTilePos{0, 2};  // from "initialSelected"
    BoardContents contents;                 // "contents"
    std::optional<int> par;                 // "par": the fewest moves known (shipped levels)
    std::optional<std::string> solution;    // "solution": moves as "RLUD" letters (shipped levels)
    bool wasObject = true;                  // false: the element was no JSON object

    // Members of the wrong type count as missing.
    static LevelValues fromJson(const rapidjson::Value& object);
    // contents: what a BoardContents::Collector kept while the codec read
    // the record.
    static LevelValues fromRecord(const puzzle::record::Record& record, BoardContents contents);
    friend bool operator==(const LevelValues&, const LevelValues&) = default;
};

class LevelDataModel {
public:
    // Decodes the object; nothing of it is kept.
    explicit LevelDataModel(const rapidjson::Value& object);
    explicit LevelDataModel(LevelValues values);
    // A level from outside the catalogues (the day's puzzle, a received
    // code): its board, and its fewest moves when known (else -1).
    static std::unique_ptr<LevelDataModel> fromLayout(const puzzle::Layout<int>& layout, int par);
    ~LevelDataModel();
    LevelDataModel(const LevelDataModel&) = delete;
    LevelDataModel& operator=(const LevelDataModel&) = delete;

    int getChapterNumber() const;        // index / 16 + 1
    int getLevelNumberInChapter() const; // index % 16 + 1
    int getLevelNumber() const { return values.number; }
    tilePosition getFirstActiveTilePos() const { return values.firstActiveTilePos; }
    // Created from the contents on the first call, then kept.
    BoardData* getBoardData();

    int getLevelsCount() const { return levelsCount; }
    void setLevelsCount(int n) { levelsCount = n; }
    int getLevelIndex() const { return levelIndex; }
    void setLevelIndex(int i) { levelIndex = i; }
    const LevelValues& getValues() const { return values; }
    const std::optional<int>& getPar() const { return values.par; }
    const std::optional<std::string>& getSolution() const { return values.solution; }

    int levelsCount = 0;
    int levelIndex = 0;
    LevelValues values;
    std::unique_ptr<BoardData> boardData;
};
