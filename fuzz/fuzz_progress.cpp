// A progress string: any bytes as the stored passed-levels text. The
// answers must agree with the text's pieces, and a save may only append.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Data/UserScoreModel.h"
#include "FuzzSupport.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);

    UserScoreModel score(dataResponseCallback(), DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name);
    score.setFileDataResponse(text);
    const int passed = score.getNumberOfPassedLevels();
    check(passed == static_cast<int>(UserScoreModel::splitPieces(text).size()));
    check(score.passedLevelsCount() == passed);
    check(score.getLastPageIndexToUnlock() == passed / 10);
    check(score.getNumberOfLevelsToUnlockPage(1) == 10 - passed);
    check(score.getHighestPassedLevelPageIndex() >= 0);
    for (int chapter = -1; chapter <= 3; ++chapter) score.isChapterPassed(chapter);
    for (const std::string& piece : UserScoreModel::splitPieces(text)) {
        // A piece that is an id's own text is that id passed.
        if (!piece.empty() && piece.size() < 10 && piece.find_first_not_of("0123456789") == std::string::npos &&
            (piece == "0" || piece[0] != '0')) {
            check(score.levelIsPassed(std::stoi(piece)));
        }
    }

    // Saving through a fresh object appends the id, or leaves the text alone
    // when the id is already there.
    engine::Settings* settings = engine::Settings::getInstance();
    if (!settings->setStringForKey(SettingsKeys::lpass, text)) return 0;
    const int id = size ? data[0] % 48 : 0;
    const bool had = UserScoreModel::textHoldsId(text, id);
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(id);
    const std::string after = settings->getStringForKey(SettingsKeys::lpass);
    if (had) {
        check(after == text);
    } else {
        check(after == (text.empty() ? std::to_string(id) : text + "," + std::to_string(id)));
    }
    check(UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).levelIsPassed(id));
    return 0;
}
