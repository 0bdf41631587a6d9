#include "Data/LevelComposeData.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Data/BoardData.h"
#include "base/Log.h"
#include "record/LevelRecord.h"
#include "services/Settings.h"

LevelComposeData::LevelComposeData(DATA_SOURCES source, const std::string& key) : LevelsDataModel(source, key) {
    loadData();
}

LevelComposeData::LevelComposeData(dataResponseCallback callback, DATA_SOURCES source, const std::string& key)
    : LevelsDataModel(std::move(callback), source, key) {}

LevelComposeData::~LevelComposeData() = default;

void LevelComposeData::loadData() {
    if (dataSource == DATA_SOURCE_SETTINGS && !filePath.empty() && getAllLevelsString().empty()) {
        replaceText("");
    }
    LevelsDataModel::loadData();
}

std::string LevelComposeData::IntToString(int n) { return BoardData::IntToString(n); }

bool LevelComposeData::is_number(const std::string& text) { return puzzle::record::isNumberText(text); }

std::string LevelComposeData::getAllLevelsString() {
    if (filePath.empty()) return "";
    return engine::Settings::getInstance()->getStringForKey(filePath);
}

int LevelComposeData::getTotalNumberOfLevels() {
    if (!parseJsonText("[" + getAllLevelsString() + "]", totalLevelsDocument)) return 0;
    return static_cast<int>(totalLevelsDocument.Size());
}

bool LevelComposeData::writeCompactJson(const rapidjson::Value& root, std::string& out) {
    return puzzle::record::compactJson(root, out);
}

bool LevelComposeData::saveLevelWithLayout(const puzzle::Layout<int>& layout, const BoardData* values) {
    const bool classic = filePath == kClassicKey;
    if (!classic && filePath != kGoldKey) return false;
    if (!values) {
        engine::Log::write("Composed level not saved: the board has no board values");
        return false;
    }
    const int n = BoardData::getNumberOfRowsOrColumnsWithSize(values->getNumberOfTiles());
    if (values->getNumberOfRows() != n || values->getNumberOfColumns() != n) {
        engine::Log::write("Composed level not saved: the board is not a square of its cells");
        return false;
    }
    if (layout.side != n) {
        engine::Log::write("Composed level not saved: the rules hold no board of its size");
        return false;
    }
    puzzle::record::Record level;
    level.layout = layout;
    // Classic levels hold plain numbers.
    if (classic) level.layout.kind.fill(puzzle::Kind::Light);
    // The classic record starts where the marker ended, the gold one where
    // the board began; written as the start tile itself, so one outside the
    // board stays where it was.
    tilePosition start = values->initialPosition;
    if (classic && layout.start >= 0)
        start = tilePosition(layout.start / n, layout.start % n);
    else if (classic)
        engine::Log::write("Composed level: no active tile, saving the board's start tile");
    level.layout.start = -1;
    level.startRow = start.row;
    level.startColumn = start.column;

    // Appended to the list as it is on disk at the write, so a level saved
    // by another game meanwhile stays and the number counts it.
    bool refused = false;
    const bool written = engine::Settings::getInstance()->updateStringForKey(filePath, [&](std::string& stored) {
        // A level appended to text that does not read as a list would be
        // lost without a word: refuse instead, and leave the designer's text alone.
        rapidjson::Document current;
        if (!parseJsonText("[" + stored + "]", current)) {
            engine::Log::writef("Composed level not saved: the levels under \"%s\" do not parse, so it could never "
                                "be read back",
                                filePath.c_str());
            refused = true;
            return false;
        }
        // The classic list numbers its records in a member of its own, first.
        level.leading.clear();
        if (classic) level.leading.push_back({kNumberMember, std::to_string(current.Size() + 1)});

        const std::string record = puzzle::record::write(level);
        // Blank text reads as an empty list; a comma after it would not read at all.
        const std::string text = current.Empty() ? record : stored + "," + record;
        rapidjson::Document check;
        if (!parseJsonText("[" + text + "]", check) || check.Size() != current.Size() + 1) {
            engine::Log::writef("Composed level not saved: the levels under \"%s\" would not read back with it",
                                filePath.c_str());
            refused = true;
            return false;
        }
        stored = text;
        return true;
    });
    writeFailed_ = !written;
    if (!written) engine::Log::writef("Composed level not saved: could not write \"%s\"", filePath.c_str());
    return written && !refused;
}

bool LevelComposeData::deleteLevelAtindex(int index) {
    if (filePath.empty()) {
        engine::Log::write("Could not load game data, file path not specified");
        return false;
    }
    // The list as it is on disk at the write: an emptied store must not
    // bring back the text of an earlier load, nor a delete write away a
    // level another game saved meanwhile.
    bool removed = false;
    const bool written = engine::Settings::getInstance()->updateStringForKey(filePath, [&](std::string& stored) {
        rapidjson::Document levels;
        if (!parseJsonText("[" + stored + "]", levels)) {
            // Never rewrite what cannot be read: the designer's levels stay.
            engine::Log::writef(
                "Composed levels under \"%s\" do not parse; nothing deleted, the text is left as it was",
                filePath.c_str());
            return false;
        }
        const bool inList = index >= 0 && static_cast<long long>(index) < levels.Size();
        // The other records go back as they were written, members the game
        // does not read included, so they are copied from the text itself.
        std::string out;
        std::string record;
        for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
            if (static_cast<long long>(i) == index) continue;
            if (!writeCompactJson(levels[i], record)) {
                engine::Log::writef("Composed level %u under \"%s\" cannot be written back; nothing deleted", i,
                                    filePath.c_str());
                return false;
            }
            if (!out.empty()) out += ',';
            out += record;
        }
        if (out == stored) return false;
        // What is written must read back as the list it claims to be.
        rapidjson::Document check;
        if (!parseJsonText("[" + out + "]", check) || check.Size() != levels.Size() - (inList ? 1 : 0)) {
            engine::Log::writef("Composed levels under \"%s\" would not read back; nothing deleted",
                                filePath.c_str());
            return false;
        }
        stored = std::move(out);
        removed = inList;
        return true;
    });
    writeFailed_ = !written;
    if (!written)
        engine::Log::writef("Composed level %i not deleted: could not write \"%s\"", index, filePath.c_str());
    return written && removed;
}
