// Composed-store text: any bytes as the stored composed levels. Counting,
// listing, deleting and saving must agree, text that does not parse must
// never be rewritten, and a saved level always reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "Data/LevelComposeData.h"
#include "Data/LevelDataModel.h"
#include "FuzzSupport.h"
#include "base/Ref.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using fuzzsupport::check;

namespace {

const char* kKey = SettingsKeys::composedLevels.name;

struct SavedBoard {
    rapidjson::Document document;
    std::unique_ptr<LevelDataModel> record;
    puzzle::Layout<int> layout;  // as the editor holds it
};

SavedBoard& savedBoard() {
    static SavedBoard* s = [] {
        auto* made = new SavedBoard;
        json::parse(R"({"contents":[1,2,1,0,1,0,1,2,1],"initialSelected":{"x":1,"y":0}})", made->document);
        made->record = std::make_unique<LevelDataModel>(made->document);
        made->layout = made->record->getBoardData()->getStartLayout();
        return made;
    }();
    return *s;
}

int countOf(const std::string& stored, bool& parses) {
    rapidjson::Document d;
    parses = LevelsDataModel::parseJsonText("[" + stored + "]", d);
    return parses ? static_cast<int>(d.Size()) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::harness();
    savedBoard();
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Settings* settings = engine::Settings::getInstance();
    if (!settings->setStringForKey(kKey, text)) return 0;

    bool parses = false;
    const int total = countOf(text, parses);
    {
        LevelComposeData list(DATA_SOURCE_SETTINGS, kKey);
        check(list.getTotalNumberOfLevels() == total);
        list.setFileDataResponse("[" + list.getFileDataResponse() + "]");
        check(list.getNumberOfLevels() == total);
        for (int i = 0; i < total && i < 16; ++i) {
            std::unique_ptr<LevelDataModel> record(list.getLevelDataAtIndex(i));
            BoardData* values = record->getBoardData();
            values->getTileValueForAt(tilePosition(0, 0));
            record->getFirstActiveTilePos();
        }
    }

    const int index = size ? static_cast<int>(data[size - 1] % 8) - 1 : 0;
    LevelComposeData(DATA_SOURCE_SETTINGS, kKey).deleteLevelAtindex(index);
    const std::string afterDelete = settings->getStringForKey(kKey);
    if (!parses) {
        // Text that does not read as a list is never rewritten, and a level
        // saved onto it would be lost: the save is refused with a log line.
        check(afterDelete == text);
        engine::Log::clear();
        LevelComposeData(DATA_SOURCE_SETTINGS, kKey).saveLevelWithLayout(savedBoard().layout, savedBoard().record->getBoardData());
        check(settings->getStringForKey(kKey) == text);
        check(engine::Log::contains("Composed level not saved"));
        return 0;
    }
    bool stillParses = false;
    const int left = countOf(afterDelete, stillParses);
    check(stillParses);
    const bool inList = index >= 0 && index < total;
    if (inList && afterDelete == text) {
        // Only a list that cannot be written back may refuse a delete.
        check(engine::Log::contains("nothing deleted"));
    } else {
        check(left == (inList ? total - 1 : total));
    }

    LevelComposeData(DATA_SOURCE_SETTINGS, kKey).saveLevelWithLayout(savedBoard().layout, savedBoard().record->getBoardData());
    const std::string afterSave = settings->getStringForKey(kKey);
    check(afterSave.compare(0, afterDelete.size(), afterDelete) == 0);
    bool savedParses = false;
    check(countOf(afterSave, savedParses) == left + 1 && savedParses);
    return 0;
}
