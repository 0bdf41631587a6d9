// One level record: any bytes parsed as one JSON value and turned into
// board values and the tiles of a real board; and the record codec's
// writing read back as the same board and members.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Data/LevelDataModel.h"
#include "Data/LevelsDataModel.h"
#include "FuzzSupport.h"
#include "Play/Board.h"
#include "Play/TrelvoTile.h"
#include "base/Ref.h"
#include "record/LevelRecord.h"

using fuzzsupport::check;

namespace {

// Whether a JSON text holds a fraction or an exponent somewhere: the
// engine's parser reads those to the nearest double but not always to the
// same one twice, so such members keep their value only to that precision.
bool holdsDouble(const std::string& json) {
    rapidjson::Document doc;
    if (!LevelsDataModel::parseJsonText(json, doc)) return true;
    std::vector<const rapidjson::Value*> open{&doc};
    while (!open.empty()) {
        const rapidjson::Value* v = open.back();
        open.pop_back();
        if (v->IsDouble()) return true;
        if (v->IsArray())
            for (const auto& e : v->GetArray()) open.push_back(&e);
        if (v->IsObject())
            for (const auto& m : v->GetObject()) open.push_back(&m.value);
    }
    return false;
}

// The same members in the same order; their values alike but for doubles.
void checkSameMembers(const std::vector<puzzle::record::Member>& a, const std::vector<puzzle::record::Member>& b) {
    check(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        check(a[i].name == b[i].name);
        check(a[i].json == b[i].json || (holdsDouble(a[i].json) && holdsDouble(b[i].json)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::clear();
    rapidjson::Document document;
    LevelsDataModel::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), document);

    {
        LevelDataModel record(document);
        record.getLevelNumber();
        const tilePosition start = record.getFirstActiveTilePos();
        BoardData* values = record.getBoardData();
        values->halfHeightLimit = false;
        values->setParentSize({300, 300});
        const int rows = values->getNumberOfRows();
        const int columns = values->getNumberOfColumns();
        check(rows >= 3 && rows <= 5 && rows == columns);

        engine::RefPtr<Board> board(Board::createWithBoardData(values));
        check(board.get() != nullptr);
        const puzzle::Layout<int> layout = values->getStartLayout();
        check(layout.side == rows);
        int active = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                TrelvoTile* tile = board->getTileAt(tilePosition(r, c));
                check(tile != nullptr);
                // Each tile shows its cell as the codec reads it (an odd
                // element such as "b;" shows as the codec's dark 0); only the
                // start cell carries the marker.
                const int cell = r * columns + c;
                const puzzle::Kind kind = layout.kind[cell];
                const std::string prefix = kind == puzzle::Kind::Dark ? "b" : kind == puzzle::Kind::Dead ? "d" : "";
                check(tile->getValueString() == prefix + std::to_string(layout.value[cell]));
                check(tile->isActive() == (start == tilePosition(r, c)));
                if (tile->isActive()) ++active;
                tile->getValueInt();
                check(!(tile->isBlack() && tile->isDead()));
            }
        }
        check(active <= 1);
    }
    {
        const puzzle::record::Record read = puzzle::record::read(document);
        const std::string written = puzzle::record::write(read);
        rapidjson::Document back;
        check(LevelsDataModel::parseJsonText(written, back));
        const puzzle::record::Record again = puzzle::record::read(back);
        check(again.layout.side == read.layout.side && again.layout.start == read.layout.start);
        for (int i = 0; i < read.layout.cells(); ++i)
            check(again.layout.value[i] == read.layout.value[i] && again.layout.kind[i] == read.layout.kind[i]);
        check(again.startRow == read.startRow && again.startColumn == read.startColumn);
        check(again.number == read.number && again.par == read.par && again.solution == read.solution);
        checkSameMembers(again.leading, read.leading);
        checkSameMembers(again.trailing, read.trailing);
        // What the codec writes is plainly what the game reads, but for a
        // start outside the board and values past nine digits.
        for (const puzzle::record::Finding& f : again.findings)
            check(f.what == puzzle::record::Odd::StartOutside || f.what == puzzle::record::Odd::CellLoose);
        if (again.leading == read.leading && again.trailing == read.trailing)
            check(puzzle::record::write(again) == written);
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
