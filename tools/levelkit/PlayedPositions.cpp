#include "PlayedPositions.h"

#include "Catalogue.h"
#include "Generator.h"

namespace levelkit {

namespace {

PlayedPosition startOf(const Level& level, Mode mode) {
    PlayedPosition p;
    p.mode = mode;
    p.level = level.number;
    p.classic = puzzle::ClassicState(level);
    p.gold = puzzle::GoldState(level);
    p.gold.formStartGold();
    return p;
}

// One random play: moves in random directions, now and then an undo of the
// last one, never the move that wins (the game would end there). A move
// that cannot be made is drawn again, up to a few times, so a walled-in
// marker stays where it is: a dead end.
PlayedPosition randomPlay(const Level& level, Mode mode, int length, Rng& rng) {
    PlayedPosition p = startOf(level, mode);
    std::string history;  // forward moves still undoable
    for (int k = 0; k < length; ++k) {
        if (!history.empty() && rng.range(0, 6) == 0) {
            const int back = oppositeDir(dirFromLetter(history.back()));
            const bool moved = mode == Mode::Classic ? p.classic.undoTurn(back).moved : p.gold.undoTurn(back).moved;
            if (moved) {
                history.pop_back();
                p.played.push_back('u');
            }
            continue;
        }
        for (int tries = 0; tries < 8; ++tries) {
            const int d = rng.range(Right, Down);
            PlayedPosition next = p;
            const puzzle::Turn t = mode == Mode::Classic ? next.classic.turn(d) : next.gold.turn(d);
            if (!t.moved || t.won) continue;
            p = next;
            p.played.push_back(dirLetter(d));
            history.push_back(dirLetter(d));
            break;
        }
    }
    return p;
}

std::vector<Level> read(const std::string& path, std::string& error) {
    std::vector<Level> levels;
    if (!loadCatalogue(path, modeForFile(path), levels, error)) levels.clear();
    return levels;
}

}  // namespace

std::vector<PlayedPosition> playedPositions(const std::vector<Level>& levels, Mode mode,
                                            const PlayedSetOptions& options) {
    Rng rng(options.seed + (mode == Mode::Gold ? 1 : 0));
    std::vector<PlayedPosition> out;
    for (const Level& level : levels) {
        out.push_back(startOf(level, mode));
        for (int w = 0; w < options.walksPerLevel; ++w)
            out.push_back(randomPlay(level, mode, rng.range(1, options.maxMoves), rng));
    }
    return out;
}

std::vector<PlayedPosition> shippedPlayedPositions(const std::string& resourceDir, std::string& error,
                                                   const PlayedSetOptions& options) {
    const std::vector<Level> classic = read(resourceDir + "/levels.json", error);
    const std::vector<Level> gold = read(resourceDir + "/levels_mode2.json", error);
    if (classic.empty() || gold.empty()) return {};
    std::vector<PlayedPosition> out = playedPositions(classic, Mode::Classic, options);
    std::vector<PlayedPosition> more = playedPositions(gold, Mode::Gold, options);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

}  // namespace levelkit
