// Catalogue text: any bytes as the loaded text of a level catalogue. Every
// query must stay inside what was parsed, and records handed out must stay
// readable after the text is replaced and after the catalogue is gone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/LevelsDataModel.h"
#include "FuzzSupport.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using fuzzsupport::check;

namespace {

void readRecord(LevelDataModel& record) {
    record.getLevelNumber();
    record.getChapterNumber();
    record.getFirstActiveTilePos();
    BoardData* values = record.getBoardData();
    const int rows = values->getNumberOfRows();
    const int columns = values->getNumberOfColumns();
    check(rows >= 3 && rows <= 5 && rows == columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) values->getTileValueForAt(tilePosition(r, c));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::harness();
    engine::Settings::getInstance()->setStringForKey(SettingsKeys::lpass, "0,1,2,15");
    engine::Settings::getInstance()->setStringForKey(SettingsKeys::lpass_mode2,
                                                     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto owned = std::make_unique<LevelsDataModel>();
    LevelsDataModel& catalogue = *owned;
    catalogue.setFileDataResponse(text);

    const int n = catalogue.getNumberOfLevels();
    check(n >= 0);
    check(catalogue.getNumberOfPages() == n / 16 + 1);

    std::vector<std::unique_ptr<LevelDataModel>> records;
    const int last = std::min(n, 40);
    for (int i = -1; i <= last; ++i) {
        records.emplace_back(catalogue.getLevelDataAtIndex(i));
        readRecord(*records.back());
        check(catalogue.isLastLevelInAllChapters(i) == (n > 0 && i == n - 1));
    }
    for (int i : {0, 14, 15, 16, 31, n - 2, n - 1, n}) {
        for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
            records.emplace_back(catalogue.getNextLevelDataAfter(i, mode));
            LevelDataModel& next = *records.back();
            check(next.getLevelsCount() == n);
            check(next.getLevelIndex() >= 0 && next.getLevelIndex() < std::max(n, 1));
            readRecord(next);
        }
    }

    // A reload with other text must leave the records handed out readable.
    catalogue.setFileDataResponse(text.substr(0, text.size() / 2));
    catalogue.getNumberOfLevels();
    for (auto& record : records) readRecord(*record);
    owned.reset();
    for (auto& record : records) readRecord(*record);
    return 0;
}
