#include "Rules/LevelMode2Logic.h"

#include "Services/AudioManager.h"

LevelMode2Logic::LevelMode2Logic(Board* b, StepCallback callback) : LevelLogic() {
    board = b;
    stepCount = 0;
    busy = false;
    stepCallback = std::move(callback);
}

LevelMode2Logic::~LevelMode2Logic() = default;

void LevelMode2Logic::swipe(direction d) {
    if (busy || !board) return;
    TrelvoTile* a = board->getActiveTile();
    if (!a) return;
    TrelvoTile* n = findTilesNear(a->getTilePosition(), d);
    if (!n || n == a || n->isDead() || n->isBrick()) return;
    startMoveInProgress(d);
    runMarkerMove(n, kGoldForwardMoveTime, true);
    const int v = n->getSettledValueInt();
    if (n->isBlack())
        n->setBlackValueTo(inverted ? v + 1 : v - 1);
    else
        n->increaseAnimatedValueTo(inverted ? v - 1 : v + 1);
    n->setActiveWitAnimated(true);
    a->setActiveWitAnimated(false);
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

void LevelMode2Logic::undoSwipe(direction d) {
    if (busy || d == DIRECTION_NONE || !board) return;
    TrelvoTile* a = board->getActiveTile();
    if (!a) return;
    TrelvoTile* n = findTilesNear(a->getTilePosition(), d);
    if (!n || n == a) return;
    runMarkerMove(n, kUndoMoveTime, false);
    undoExcludeBrickTilesWithActiveTile(a);
    a->setActiveWitAnimated(false);
    n->setActiveWitAnimated(true);
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

void LevelMode2Logic::undoExcludeBrickTilesWithActiveTile(TrelvoTile* a) {
    const int v = a->getSettledValueInt();
    // Reverses the step that entered the tile (an inverted step when inverted).
    const bool up = a->isBlack() != inverted;
    a->setIntValue(up ? v + 1 : v - 1);
    a->setAsBlack(a->isBlack());
    forEachTile([&](TrelvoTile* x) {
        if (isThereTheSaveValueInvertedTile(x)) {
            if (!x->isBrick()) x->setAsBrick(true);
        } else if (x->isBrick()) {
            x->brick = false;
            x->setAsBlack(x->isBlack());
        }
    });
}

bool LevelMode2Logic::isThereTheSaveValueInvertedTile(TrelvoTile* x) {
    if (!x || x->isDead()) return false;
    const int v = x->getValueInt();
    bool found = false;
    forEachTile([&](TrelvoTile* y) {
        if (found || y == x || y->isDead()) return;
        if (y->getValueInt() == v && y->isBlack() != x->isBlack()) found = true;
    });
    return found;
}

bool LevelMode2Logic::isThereABrickOnABoard() {
    bool found = false;
    forEachTile([&](TrelvoTile* t) { found = found || t->isBrick(); });
    return found;
}

int LevelMode2Logic::getBrickValue() {
    bool found = false;
    int value = 0;
    forEachTile([&](TrelvoTile* t) {
        if (!found && t->isBrick()) {
            value = t->getValueInt();
            found = true;
        }
    });
    return value;
}

void LevelMode2Logic::turnGold(TrelvoTile* tile) {
    tile->setAsBrick(true);
    tile->runStarsEffect();
    board->runBoarderScaleInTileOnStartAction();
}

void LevelMode2Logic::excludeBrickTiles() {
    if (!board) return;
    bool turned = false;
    if (isThereABrickOnABoard()) {
        const int g = getBrickValue();
        forEachTile([&](TrelvoTile* t) {
            if (!t->isBrick() && !t->isDead() && t->getValueInt() == g) {
                turnGold(t);
                turned = true;
            }
        });
    } else {
        forEachTile([&](TrelvoTile* t) {
            forEachTile([&](TrelvoTile* u) {
                if (t == u || (t->isBrick() && u->isBrick()) || t->isDead() || u->isDead()) return;
                if (t->isBlack() == u->isBlack() || t->getValueInt() != u->getValueInt()) return;
                for (TrelvoTile* x : {t, u}) {
                    if (!x->isBrick() && !x->isDead()) {
                        turnGold(x);
                        turned = true;
                    }
                }
            });
        });
    }
    if (turned) AudioManager::getInstance()->playSound(Audio::starEffect);
}

bool LevelMode2Logic::didwin() {
    if (!board) return false;
    TrelvoTile* a = board->getActiveTile();
    if (!a) return false;
    const int w = a->getValueInt();
    bool won = true;
    forEachTile([&](TrelvoTile* t) { won = won && (t->isDead() || t->getValueInt() == w); });
    return won;
}

void LevelMode2Logic::doWinActionForAllTiles() {
    if (board) board->getActiveTileBorder()->setVisible(false);
    busy = true;  // for good
    forEachTile([](TrelvoTile* t) { t->runPassedLevelAction(); });
}
