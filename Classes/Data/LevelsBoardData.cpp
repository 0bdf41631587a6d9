#include "Data/LevelsBoardData.h"

#include "record/SettingsKeys.h"

LevelsBoardData::LevelsBoardData(int p, GAME_MODE mode) : page(p), gameMode(mode) {
    rows = 4;
    columns = 4;
    getScoreModel();
}

LevelsBoardData::~LevelsBoardData() = default;

int LevelsBoardData::slotNumberAt(tilePosition position) {
    int index = (3 - position.row) * 4 + position.column;
    if (index < 0) index = 0;
    return index + 1;
}

std::string LevelsBoardData::getTileValueForAt(tilePosition position) const {
    return std::to_string(slotNumberAt(position));
}

int LevelsBoardData::getTileIdAt(tilePosition position) const {
    return getNumberOfColumns() * getNumberOfRows() * page + slotNumberAt(position) - 1;
}

bool LevelsBoardData::isUnlockedWithId(int id) { return getScoreModel()->levelIsPassed(id); }

bool LevelsBoardData::isPerfectWithId(int id) {
    if (gameMode != GAME_MODE_CLASSIC && gameMode != GAME_MODE_GOLD) return false;
    if (!perfectModel)
        perfectModel = std::make_unique<UserScoreModel>(
            DATA_SOURCE_SETTINGS,
            gameMode == GAME_MODE_GOLD ? SettingsKeys::lpar_mode2.name : SettingsKeys::lpar.name);
    return perfectModel->levelIsPassed(id);
}

bool LevelsBoardData::isChapterLevelsCommingSoon(int p) const {
    return numberOfLevels == 0 || p * 16 >= numberOfLevels;
}

bool LevelsBoardData::isCurrentBoardUnlocked() { return getScoreModel()->getLastPageIndexToUnlock() >= page; }

int LevelsBoardData::getNumberOfLevelsToUnlockThisBoard() {
    return getScoreModel()->getNumberOfLevelsToUnlockPage(page);
}

UserScoreModel* LevelsBoardData::getScoreModel() {
    if (!scoreModel) {
        std::string key;
        if (gameMode == GAME_MODE_CLASSIC) key = SettingsKeys::lpass.name;
        if (gameMode == GAME_MODE_GOLD) key = SettingsKeys::lpass_mode2.name;
        scoreModel = std::make_unique<UserScoreModel>(DATA_SOURCE_SETTINGS, key);
    }
    return scoreModel.get();
}
