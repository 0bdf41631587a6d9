/*
 * Plays the gold rules on a GoldBoard and makes the tiles on screen follow it. A move changes the
 * board state first; the values, colours and marker target shown are then read back from that
 * state. A swipe does the step alone, while the win test and the forming of gold are separate
 * calls, didwin and excludeBrickTiles. Undo, gold forming and the win test do nothing or answer
 * false when sync fails.
 */
#include "Rules/LevelMode2Logic.h"

#include "Services/AudioManager.h"

LevelMode2Logic::LevelMode2Logic(Board* b, StepCallback callback) : LevelLogic() {
    board = b;
    stepCount = 0;
    busy = false;
    stepCallback = std::move(callback);
}

LevelMode2Logic::~LevelMode2Logic() = default;

void LevelMode2Logic::loadState(const puzzle::Layout<int>& layout, uint32_t gold, uint32_t white) {
    // The rebuild marks every light tile white and none gold, so the masks passed in must be
    // written after it; set earlier, they would be lost.
    state = puzzle::GoldBoard<int>(layout);
    state.gold = gold;
    state.white = white;
}

// Gold is no kind of its own: a gold tile still answers Dark or Light.
puzzle::Kind LevelMode2Logic::kindAt(int cell) const {
    return state.isDead(cell) ? puzzle::Kind::Dead : state.isDark(cell) ? puzzle::Kind::Dark : puzzle::Kind::Light;
}

const puzzle::GoldBoard<int>& LevelMode2Logic::getGoldBoard() {
    sync();
    return state;
}

bool LevelMode2Logic::canStep(direction d) const {
    // Gold the running move will form is not there yet: a step onto it may
    // pass here and be refused once that move has finished.
    puzzle::GoldBoard<int> probe = state;
    // A rebuilt board starts with inverted off, so the flag is copied in before each step or
    // reversal.
    probe.inverted = inverted;
    return probe.step(d);
}

void LevelMode2Logic::swipe(direction d) {
    if (!readyForStep(d)) return;
    const int from = state.pos;
    state.inverted = inverted;
    if (!state.step(d)) return;
    // After the step, pos is the entered cell; the old one was kept in from so that its tile can
    // be deactivated below.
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
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

void LevelMode2Logic::undoSwipe(direction d) {
    if (d == DIRECTION_NONE || !finishMove() || !sync()) return;
    const int from = state.pos;
    state.inverted = inverted;
    // The reversal recomputes gold in place, so a copy is needed to tell which tiles gained or
    // lost it.
    const puzzle::GoldBoard<int> before = state;
    if (!state.undo(d)) return;
    TrelvoTile* n = tiles[state.pos];
    runMarkerMove(n, kUndoMoveTime, false);
    showReversal(before, from);
    tiles[from]->setActiveWitAnimated(false);
    n->setActiveWitAnimated(true);
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

// Takes back the tile's value change as well as its gold, but leaves the marker where it is. A
// tile that is not on the board is ignored.
void LevelMode2Logic::undoExcludeBrickTilesWithActiveTile(TrelvoTile* tile) {
    if (!sync()) return;
    const int cell = cellOf(tile);
    if (cell < 0) return;
    state.inverted = inverted;
    const puzzle::GoldBoard<int> before = state;
    state.reverseChange(cell);
    showReversal(before, cell);
}

void LevelMode2Logic::showReversal(const puzzle::GoldBoard<int>& before, int cell) {
    TrelvoTile* a = tiles[cell];
    a->showValue(state.v[cell]);
    a->setAsBlack(state.isDark(cell));
    // Only differences in gold are redrawn: a tile gold both before and after is left alone, and
    // one that lost its gold gets its own colour back.
    for (int i = 0; i < state.grid.cells; ++i) {
        TrelvoTile* x = tiles[i];
        if (state.isGold(i)) {
            if (!before.isGold(i)) x->setAsBrick(true);
        } else if (before.isGold(i)) {
            x->brick = false;
            x->setAsBlack(state.isDark(i));
        }
    }
}

bool LevelMode2Logic::isThereTheSaveValueInvertedTile(TrelvoTile* tile) {
    if (!sync()) return false;
    const int cell = cellOf(tile);
    return cell >= 0 && state.hasInvertedPartner(cell);
}

bool LevelMode2Logic::isThereABrickOnABoard() { return sync() && state.gold != 0; }

int LevelMode2Logic::getBrickValue() {
    // This check also keeps the bit scan below from running on an empty mask, for which its result
    // is undefined.
    if (!isThereABrickOnABoard()) return 0;
    return state.v[__builtin_ctz(state.gold)];
}

void LevelMode2Logic::turnGold(TrelvoTile* tile) {
    tile->setAsBrick(true);
    tile->runStarsEffect();
    board->runBoarderScaleInTileOnStartAction();
}

void LevelMode2Logic::excludeBrickTiles() {
    if (!sync()) return;
    // Whether gold existed before decides the order of the effects, so the mask is read before the
    // board changes it.
    const uint32_t before = state.gold;
    if (state.excludeBrickTiles() == 0) return;
    const int cells = state.grid.cells;
    if (before) {
        for (int i = 0; i < cells; ++i)
            if (state.isGold(i) && !(before >> i & 1u)) turnGold(tiles[i]);
    } else {
        // Pair by pair, as the pairs are found: the stars draw their random
        // figures in this order.
        uint32_t shown = 0;
        // Forming gold leaves values and colours as they were, so the same pairs are found again.
        // With light 5, light 4, dark 5, dark 4 in cells 0 to 3, the order is 0, 2, 1, 3. The
        // shown mask keeps a tile with several partners from starting its effects twice.
        for (int t = 0; t < cells; ++t)
            for (int u = 0; u < cells; ++u) {
                if (t == u || state.isDead(t) || state.isDead(u) || state.isDark(t) == state.isDark(u) ||
                    state.v[t] != state.v[u])
                    continue;
                for (int x : {t, u})
                    if (!(shown >> x & 1u)) {
                        shown |= puzzle::bit(x);
                        turnGold(tiles[x]);
                    }
            }
    }
    AudioManager::getInstance()->playSound(Audio::starEffect);
}

bool LevelMode2Logic::didwin() { return sync() && state.won(); }

void LevelMode2Logic::doWinActionForAllTiles() {
    if (board) board->getActiveTileBorder()->setVisible(false);
    busy = true;  // for good
    if (!sync()) return;
    ended = true;
    for (int i = 0; i < state.grid.cells; ++i) tiles[i]->runPassedLevelAction();
}
