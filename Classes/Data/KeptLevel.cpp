#include "Data/KeptLevel.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "base/Log.h"
#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"
#include "json/Json.h"
#include "record/LevelRecord.h"
#include "services/Settings.h"

using engine::Settings;

bool operator==(const KeptLevel& a, const KeptLevel& b) {
    if (a.position.side != b.position.side || a.position.start != b.position.start) return false;
    for (int i = 0; i < a.position.cells(); ++i)
        if (a.position.value[i] != b.position.value[i] || a.position.kind[i] != b.position.kind[i])
            return false;
    return a.gold == b.gold && a.steps == b.steps && a.moves == b.moves && a.hintUsed == b.hintUsed;
}

namespace kept {

namespace {

constexpr char kStepLetters[] = "?RLUD";

direction stepOfLetter(char c) {
    for (int d = DIRECTION_RIGHT; d <= DIRECTION_DOWN; ++d)
        if (kStepLetters[d] == c) return static_cast<direction>(d);
    return DIRECTION_NONE;
}

bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

std::optional<KeptLevel> decodeValue(const rapidjson::Value& v, std::string* why) {
    auto no = [why](const char* text) -> std::optional<KeptLevel> {
        fail(why, text);
        return std::nullopt;
    };
    if (!v.IsObject()) return no("not an object");
    KeptLevel k;
    auto position = v.FindMember("position");
    if (position == v.MemberEnd()) return no("no position");
    const puzzle::record::Record r = puzzle::record::read(position->value);
    // The codec reads anything as some board; a kept position is only what
    // it wrote.
    if (!r.findings.empty() || r.layout.start < 0) return no("the position is not a board");
    k.position = r.layout;

    auto gold = v.FindMember("gold");
    if (gold != v.MemberEnd()) {
        if (!gold->value.IsArray()) return no("gold is not a list of cells");
        for (const rapidjson::Value& cell : gold->value.GetArray()) {
            if (!cell.IsInt() || cell.GetInt() < 0 || cell.GetInt() >= k.position.cells())
                return no("gold lies off the board");
            k.gold |= puzzle::bit(cell.GetInt());
        }
    }
    auto undo = v.FindMember("undo");
    if (undo == v.MemberEnd() || !undo->value.IsString()) return no("no undo history");
    for (rapidjson::SizeType i = 0; i < undo->value.GetStringLength(); ++i) {
        const direction d = stepOfLetter(undo->value.GetString()[i]);
        if (d == DIRECTION_NONE) return no("the undo history holds a step that is no direction");
        k.steps.push_back(d);
    }
    auto moves = v.FindMember("moves");
    if (moves == v.MemberEnd() || !moves->value.IsInt()) return no("no move count");
    k.moves = moves->value.GetInt();
    auto hint = v.FindMember("hint");
    if (hint == v.MemberEnd() || !hint->value.IsBool()) return no("no hint flag");
    k.hintUsed = hint->value.GetBool();
    return k;
}

template <class Board>
bool backToStart(Board board, const std::vector<direction>& steps, const puzzle::Layout<int>& start,
                 std::string* why) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (!board.undoTurn(oppositeDirection(*it)).moved) return fail(why, "a step cannot be taken back");
    if (board.pos != start.start) return fail(why, "the steps do not lead back to the level's start");
    for (int i = 0; i < start.cells(); ++i)
        if (board.v[i] != start.value[i]) return fail(why, "the steps do not lead back to the level's start");
    return true;
}

}  // namespace

std::string encode(const KeptLevel& k) {
    puzzle::record::Record r;
    r.layout = k.position;
    std::string text = "{\"position\":" + puzzle::record::write(r) + ",\"gold\":[";
    bool first = true;
    for (int i = 0; i < k.position.cells(); ++i)
        if (k.gold & puzzle::bit(i)) {
            if (!first) text += ',';
            text += std::to_string(i);
            first = false;
        }
    text += "],\"undo\":\"";
    for (direction d : k.steps) text += kStepLetters[d >= DIRECTION_RIGHT && d <= DIRECTION_DOWN ? d : 0];
    text += "\",\"moves\":" + std::to_string(k.moves) + ",\"hint\":" + (k.hintUsed ? "true" : "false") + "}";
    return text;
}

std::optional<KeptLevel> decode(std::string_view text, std::string* why) {
    rapidjson::Document d;
    std::string error;
    if (!json::parse(text, d, &error)) {
        fail(why, "not JSON");
        return std::nullopt;
    }
    return decodeValue(d, why);
}

bool fitsLevel(const KeptLevel& k, const puzzle::Layout<int>& start, GAME_MODE mode, std::string* why) {
    const puzzle::Layout<int>& p = k.position;
    if (start.side < 1 || start.side > puzzle::kMaxSide || start.start < 0)
        return fail(why, "the level has no board to play");
    if (p.side != start.side) return fail(why, "the board is of another size");
    if (p.start < 0 || p.start >= p.cells()) return fail(why, "the marker is off the board");
    uint32_t live = 0;
    for (int i = 0; i < p.cells(); ++i) {
        if (p.kind[i] != start.kind[i]) return fail(why, "the tiles are of other kinds");
        if (p.kind[i] != puzzle::Kind::Dead) live |= puzzle::bit(i);
    }
    if (k.moves < 0 || static_cast<std::size_t>(k.moves) != k.steps.size())
        return fail(why, "the move count is not the history's length");
    for (direction d : k.steps)
        if (d < DIRECTION_RIGHT || d > DIRECTION_DOWN) return fail(why, "a step is no direction");
    if (mode == GAME_MODE_GOLD) {
        if (k.gold & ~live) return fail(why, "gold lies on a dead cell or off the board");
        puzzle::GoldBoard<int> board(p);
        board.gold = k.gold;
        if (board.won()) return fail(why, "the position is already won");
        return backToStart(board, k.steps, start, why);
    }
    if (k.gold) return fail(why, "a classic board holds no gold");
    puzzle::ClassicBoard<int> board(p);
    if (board.won()) return fail(why, "the position is already won");
    return backToStart(board, k.steps, start, why);
}

SettingsKey<std::string> keyFor(GAME_MODE mode) {
    return mode == GAME_MODE_GOLD ? SettingsKeys::keptLevels_mode2 : SettingsKeys::keptLevels;
}

}  // namespace kept

namespace {

std::string indexText(int index) { return std::to_string(index); }

std::string written(const rapidjson::Document& d) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    d.Accept(w);
    return std::string(buffer.GetString(), buffer.GetSize());
}

const char* modeName(GAME_MODE mode) { return mode == GAME_MODE_GOLD ? "gold" : "classic"; }

}  // namespace

std::optional<KeptLevel> KeptLevels::take(int index, const puzzle::Layout<int>& start,
                                          const std::string& levelName) {
    Settings* s = Settings::getInstance();
    if (!s) return std::nullopt;
    const SettingsKey<std::string> key = kept::keyFor(mode);
    const std::string text = s->getStringForKey(key);
    if (text.empty()) return std::nullopt;
    rapidjson::Document d;
    if (!json::parse(text, d) || !d.IsObject()) {
        engine::Log::writef("The %s levels in progress could not be read: dropped", modeName(mode));
        s->deleteValueForKey(key);
        return std::nullopt;
    }
    const std::string name = indexText(index);
    const rapidjson::Value& levels = d;
    auto entry = levels.FindMember(name.c_str());
    if (entry == levels.MemberEnd()) return std::nullopt;
    std::string why;
    std::optional<KeptLevel> k = kept::decodeValue(entry->value, &why);
    if (k && kept::fitsLevel(*k, start, mode, &why)) return k;
    engine::Log::writef("%s: the game kept in progress does not fit the level (%s); it starts afresh",
                        levelName.c_str(), why.c_str());
    drop(index);
    return std::nullopt;
}

bool KeptLevels::keep(int index, const KeptLevel& level) {
    Settings* s = Settings::getInstance();
    if (!s) return false;
    rapidjson::Document entry;
    if (!json::parse(kept::encode(level), entry)) return false;
    const std::string name = indexText(index);
    return s->updateStringForKey(kept::keyFor(mode), [&](std::string& value) {
        rapidjson::Document d;
        // Text that does not read is replaced: the levels it held are lost already.
        if (value.empty() || !json::parse(value, d) || !d.IsObject()) d.SetObject();
        d.RemoveMember(name.c_str());
        d.AddMember(rapidjson::Value(name.c_str(), d.GetAllocator()),
                    rapidjson::Value(entry, d.GetAllocator()), d.GetAllocator());
        value = written(d);
        return true;
    });
}

bool KeptLevels::drop(int index) {
    Settings* s = Settings::getInstance();
    if (!s) return false;
    const std::string name = indexText(index);
    const SettingsKey<std::string> key = kept::keyFor(mode);
    bool emptied = false;
    const bool saved = s->updateStringForKey(key, [&](std::string& value) {
        rapidjson::Document d;
        if (value.empty() || !json::parse(value, d) || !d.IsObject() || !d.RemoveMember(name.c_str()))
            return false;
        emptied = d.MemberCount() == 0;
        value = emptied ? std::string() : written(d);
        return true;
    });
    // The last one gone, the key goes too: the store is left as it was
    // before the first level was kept.
    if (saved && emptied && s->getStringForKey(key).empty()) return s->deleteValueForKey(key);
    return saved;
}

bool KeptLevels::has(int index) const {
    Settings* s = Settings::getInstance();
    if (!s) return false;
    rapidjson::Document d;
    const std::string text = s->getStringForKey(kept::keyFor(mode));
    return !text.empty() && json::parse(text, d) && d.IsObject() && d.HasMember(indexText(index).c_str());
}
