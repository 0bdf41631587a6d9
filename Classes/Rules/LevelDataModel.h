#pragma once
// One level record: a JSON object of a catalogue, its index there and the
// catalogue's level count.
#include <memory>

#include <rapidjson/document.h>

#include "Rules/BoardData.h"
#include "Rules/PuzzleTypes.h"

class LevelDataModel {
public:
    // object must outlive the record: it belongs to the catalogue's document.
    explicit LevelDataModel(const rapidjson::Value& object);
    ~LevelDataModel();
    LevelDataModel(const LevelDataModel&) = delete;
    LevelDataModel& operator=(const LevelDataModel&) = delete;

    int getChapterNumber() const;        // index / 16 + 1
    int getLevelNumberInChapter() const; // index % 16 + 1
    int getLevelNumber() const;          // "number", 0 when absent
    tilePosition getFirstActiveTilePos() const;
    // Created from "contents" on the first call, then kept.
    BoardData* getBoardData();

    int getLevelsCount() const { return levelsCount; }
    void setLevelsCount(int n) { levelsCount = n; }
    int getLevelIndex() const { return levelIndex; }
    void setLevelIndex(int i) { levelIndex = i; }
    const rapidjson::Value& getLevelObject() const { return *levelObject; }

    int levelsCount = 0;
    int levelIndex = 0;
    const rapidjson::Value* levelObject;  // not owned
    // Keeps the document that levelObject lies in alive; set by the
    // catalogue that made the record, so the record cannot dangle.
    std::shared_ptr<const void> documentKeeper;
    std::unique_ptr<BoardData> boardData;
};
