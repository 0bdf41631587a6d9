#include "PlayedPositions.h"

#include "Catalogue.h"
#include "Generator.h"
#include "solver/Hint.h"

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

puzzle::Hint hintOf(const PlayedPosition& p) {
    return p.mode == Mode::Classic ? puzzle::classicHint(p.classic) : puzzle::goldHint(p.gold);
}

// The move that keeps a win possible, every other time the one that leaves
// the most moves to it; false when only the winning move is left.
bool farMove(PlayedPosition& p, Mode mode, Rng& rng) {
    const bool farthest = rng.range(0, 1) == 0;
    int order[4] = {puzzle::Right, puzzle::Left, puzzle::Up, puzzle::Down};
    for (int i = 3; i > 0; --i) std::swap(order[i], order[rng.range(0, i)]);
    int best = -1, bestLeft = -1;
    PlayedPosition bestNext;
    for (const int d : order) {
        PlayedPosition next = p;
        const puzzle::Turn t = mode == Mode::Classic ? next.classic.turn(d) : next.gold.turn(d);
        if (!t.moved || t.won) continue;
        const puzzle::Hint h = hintOf(next);
        if (h.kind != puzzle::Hint::Kind::Move || h.remaining <= bestLeft) continue;
        best = d;
        bestLeft = h.remaining;
        bestNext = next;
        if (!farthest) break;
    }
    if (best < 0) return false;
    p = bestNext;
    p.played.push_back(dirLetter(best));
    return true;
}

// One random play: moves in random directions, now and then an undo of the
// last one, never the move that wins (the game would end there). A move
// that cannot be made is drawn again, up to a few times, so a walled-in
// marker stays where it is: a dead end.
PlayedPosition randomPlay(const Level& level, Mode mode, int length, const PlayedSetOptions& options, Rng& rng) {
    PlayedPosition p = startOf(level, mode);
    if (options.farFromWin) {
        for (int k = 0; k < length && farMove(p, mode, rng); ++k) {
        }
        return p;
    }
    std::string history;  // forward moves still undoable
    for (int k = 0; k < length; ++k) {
        if (!history.empty() && options.undoOneIn > 0 && rng.range(0, options.undoOneIn - 1) == 0) {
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
            out.push_back(randomPlay(level, mode, rng.range(options.minMoves, options.maxMoves), options, rng));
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

std::vector<PlayedPosition> farPlayedPositions(const std::string& resourceDir, std::string& error,
                                               unsigned long long seed, int walksPerLevel) {
    const std::vector<Level> classic = read(resourceDir + "/levels.json", error);
    const std::vector<Level> gold = read(resourceDir + "/levels_mode2.json", error);
    if (classic.empty() || gold.empty()) return {};
    std::vector<PlayedPosition> out;
    auto add = [&out](std::vector<PlayedPosition> more) {
        // Each level's start is in every draw and in the broad set already.
        std::erase_if(more, [](const PlayedPosition& p) { return p.played.empty(); });
        out.insert(out.end(), more.begin(), more.end());
    };
    for (const Mode mode : {Mode::Classic, Mode::Gold}) {
        const std::vector<Level>& levels = mode == Mode::Classic ? classic : gold;
        PlayedSetOptions options;
        options.seed = seed;
        options.walksPerLevel = (walksPerLevel + 1) / 2;
        options.minMoves = 60;
        options.maxMoves = 200;
        options.farFromWin = true;
        // A gold move that keeps a win possible brings it one move closer
        // (values only meet the gold's), so a gold play stays winnable for
        // at most its par (27 at most): those plays are drawn as long as a
        // par, from the far start to the board that is nearly all gold.
        if (mode == Mode::Gold) {
            options.minMoves = 1;
            options.maxMoves = 30;
        }
        add(playedPositions(levels, mode, options));
        options.seed = seed + 2;
        options.walksPerLevel = walksPerLevel / 2;
        options.minMoves = 60;
        options.maxMoves = 200;
        options.farFromWin = false;
        add(playedPositions(levels, mode, options));
    }
    return out;
}

}  // namespace levelkit
