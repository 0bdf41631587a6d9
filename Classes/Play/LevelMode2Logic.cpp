#include "Play/LevelMode2Logic.h"

#include "Services/AudioManager.h"

LevelMode2Logic::LevelMode2Logic(Board* b, StepCallback callback) : LevelLogic() {
    board = b;
    stepCount = 0;
    busy = false;
    stepCallback = std::move(callback);
    if (board && board->getBoardData()) loadLayout(board->getBoardData()->getStartLayout());
}

LevelMode2Logic::~LevelMode2Logic() = default;

void LevelMode2Logic::loadState(const puzzle::Layout<int>& layout) {
    state = puzzle::GoldBoard<int>(layout);
    state.inverted = inverted;
    shownGold = 0;
    beforeFirstTurn = true;
}

puzzle::Kind LevelMode2Logic::kindAt(int cell) const {
    return state.isDead(cell) ? puzzle::Kind::Dead : state.isDark(cell) ? puzzle::Kind::Dark : puzzle::Kind::Light;
}

const puzzle::GoldBoard<int>& LevelMode2Logic::getGoldBoard() { return state; }

bool LevelMode2Logic::canStep(direction d) const {
    // Gold the running move formed is not shown yet: a step onto it may pass
    // here and be refused once that move has finished.
    puzzle::GoldBoard<int> probe = state;
    probe.gold = shownGold;
    probe.inverted = inverted;
    return probe.turn(d).moved;
}

void LevelMode2Logic::swipe(direction d) {
    if (!readyForStep(d)) return;
    const int from = state.pos;
    state.inverted = inverted;
    if (!state.turn(d).moved) return;
    tellBoard();
    beforeFirstTurn = false;
    const int to = state.pos;
    TrelvoTile* n = tiles[to];
    startMoveInProgress(d);
    runMarkerMove(n, kGoldForwardMoveTime, true);
    if (state.isDark(to))
        n->setBlackValueTo(state.v[to]);
    else
        n->increaseAnimatedValueTo(state.v[to]);
    n->setActiveWitAnimated(true);
    tiles[from]->setActiveWitAnimated(false);
    audioManager->playSound(Audio::swipeSound);
}

void LevelMode2Logic::undoSwipe(direction d) {
    if (d == DIRECTION_NONE || !finishMove()) return;
    const int from = state.pos;
    if (from < 0) return;
    state.inverted = inverted;
    if (!state.undoTurn(d).moved) return;
    tellBoard();
    beforeFirstTurn = false;
    TrelvoTile* n = tiles[state.pos];
    runMarkerMove(n, kUndoMoveTime, false);
    showReversal(from);
    tiles[from]->setActiveWitAnimated(false);
    n->setActiveWitAnimated(true);
    audioManager->playSound(Audio::swipeSound);
}

void LevelMode2Logic::undoExcludeBrickTilesWithActiveTile(TrelvoTile* tile) {
    const int cell = cellOf(tile);
    if (cell < 0) return;
    state.inverted = inverted;
    state.reverseChange(cell);
    tellBoard();
    beforeFirstTurn = false;
    showReversal(cell);
}

void LevelMode2Logic::showReversal(int cell) {
    TrelvoTile* a = tiles[cell];
    a->showValue(state.v[cell]);
    a->setAsBlack(state.isDark(cell));
    for (int i = 0; i < state.grid.cells; ++i) {
        TrelvoTile* x = tiles[i];
        const bool shown = shownGold >> i & 1u;
        if (state.isGold(i)) {
            if (!shown) x->setAsBrick(true);
        } else if (shown) {
            x->brick = false;
            x->setAsBlack(state.isDark(i));
        }
    }
    shownGold = state.gold;
}

bool LevelMode2Logic::isThereTheSaveValueInvertedTile(TrelvoTile* tile) {
    const int cell = cellOf(tile);
    return cell >= 0 && state.hasInvertedPartner(cell);
}

bool LevelMode2Logic::isThereABrickOnABoard() { return state.gold != 0; }

int LevelMode2Logic::getBrickValue() {
    if (!isThereABrickOnABoard()) return 0;
    return state.v[__builtin_ctz(state.gold)];
}

void LevelMode2Logic::turnGold(TrelvoTile* tile) {
    tile->setAsBrick(true);
    tile->runStarsEffect();
    board->runBoarderScaleInTileOnStartAction();
}

void LevelMode2Logic::excludeBrickTiles() {
    if (beforeFirstTurn) {
        beforeFirstTurn = false;
        state.formStartGold();
    }
    const uint32_t fresh = state.gold & ~shownGold;
    if (fresh == 0) return;
    const int cells = state.grid.cells;
    if (shownGold) {
        for (int i = 0; i < cells; ++i)
            if (fresh >> i & 1u) turnGold(tiles[i]);
    } else {
        // Pair by pair, as the pairs are found: the stars draw their random
        // figures in this order.
        for (int t = 0; t < cells; ++t)
            for (int u = 0; u < cells; ++u) {
                if (t == u || !(fresh >> t & 1u) || !(fresh >> u & 1u) ||
                    state.isDark(t) == state.isDark(u) || state.v[t] != state.v[u])
                    continue;
                for (int x : {t, u})
                    if (!(shownGold >> x & 1u)) {
                        shownGold |= puzzle::bit(x);
                        turnGold(tiles[x]);
                    }
            }
        // Gold of the gold value that was never shown has no pair here.
        for (int i = 0; i < cells; ++i)
            if ((fresh & ~shownGold) >> i & 1u) turnGold(tiles[i]);
    }
    shownGold = state.gold;
    audioManager->playSound(Audio::starEffect);
}

bool LevelMode2Logic::didwin() { return state.grid.cells > 0 && state.won(); }

void LevelMode2Logic::doWinActionForAllTiles() {
    if (board) board->getActiveTileBorder()->setVisible(false);
    busy = true;  // for good
    if (!board) return;
    ended = true;
    for (int i = 0; i < state.grid.cells; ++i) tiles[i]->runPassedLevelAction();
}
