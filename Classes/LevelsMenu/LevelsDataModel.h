#pragma once
// The level catalogue of one game mode: a JSON array of level records,
// paged 16 to a chapter, with the rule for the level after a passed one.
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "LevelsMenu/MRDataModel.h"
#include "Rules/LevelDataModel.h"
#include "Rules/PuzzleTypes.h"

class LevelsDataModel : public MRDataModel {
public:
    LevelsDataModel();
    LevelsDataModel(DATA_SOURCES source, const std::string& path);
    LevelsDataModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& path);
    ~LevelsDataModel() override;

    virtual int getNumberOfLevels();

    // References into the catalogue's documents. They stay valid for the
    // catalogue's whole life, even after a reload replaced the text.
    const rapidjson::Value& getlevelsArray();
    const rapidjson::Value& getLevelObjectAtIndex(int index);

    int getNumberOfPages();  // levels / 16 + 1
    // New records, owned by the caller. Each keeps the document it refers
    // into alive, so it may outlive the catalogue. getLevelDataAtIndex
    // leaves level count and index 0.
    LevelDataModel* getLevelDataAtIndex(int index);
    LevelDataModel* getNextLevelDataAfter(int index, GAME_MODE mode);
    // A record as the play screens take it: level count and index set; null
    // for an index outside the catalogue.
    LevelDataModel* getPlayableLevelAtIndex(int index);
    bool isLastLevelInAllChapters(int index);
    bool allLevelsPassed(GAME_MODE mode);

    // Keeps every document this catalogue has handed values out of alive
    // while the handle lives, so records may outlive the catalogue (a play
    // screen that loads a catalogue only to find the next level keeps the
    // handle with the record).
    std::shared_ptr<const void> retainDocuments();

    // "lpass", "lpass_mode2", or "" for any other mode.
    static std::string getProgressKeyForMode(GAME_MODE mode);
    // Parses without recursion, so nesting depth cannot exhaust the stack.
    // Logs "GetParseError ..." and answers false on failure.
    static bool parseJsonText(const std::string& text, rapidjson::Document& into);

protected:
    // The document of the present text; parsed again only when the text
    // was replaced since the last parse.
    const rapidjson::Value& currentArray();
    // Whether the present text parses with an array root.
    bool levelsTextIsArray();

    std::shared_ptr<rapidjson::Document> document;

private:
    unsigned long long parsedVersion_ = 0;
    std::string parsedText_;
    bool parsed_ = false;
    bool handedOut_ = false;
    bool rootIsArray_ = false;
    // Documents that values were handed out from before a reload.
    std::vector<std::shared_ptr<rapidjson::Document>> retired_;
};
