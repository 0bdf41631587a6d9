#pragma once
// The passed levels of one game mode: catalogue indexes joined by commas in
// one settings value ("lpass", "lpass_mode2"), in the order first passed.
#include <string>
#include <vector>

#include "Data/MRDataModel.h"

class UserScoreModel : public MRDataModel {
public:
    // Loads at once.
    UserScoreModel(DATA_SOURCES source, const std::string& key);
    // Does not load.
    UserScoreModel(dataResponseCallback callback, DATA_SOURCES source, const std::string& key);
    ~UserScoreModel() override;

    // False when the store could not write it (Settings::lastFailure says
    // why); nothing is recorded then.
    bool saveLevelWithId(int id);
    bool levelIsPassed(int id);
    int getNumberOfPassedLevels();
    int passedLevelsCount();
    int getHighestPassedLevelPageIndex();
    int getLastPageIndexToUnlock();  // passed / 10
    int getNumberOfLevelsToUnlockPage(int page);
    bool isChapterPassed(int chapter);

    // The pieces of a stored value: split at every comma; a trailing comma
    // adds no piece, an empty piece between commas counts.
    static std::vector<std::string> splitPieces(const std::string& text);
    static bool textHoldsId(const std::string& text, int id);
};
