#pragma once
// What a board's tiles show against a state of the rules core: each tile's
// number, the marker (active tile and border), and in gold mode the gold,
// dark and dead looks. The expected state comes from the core played on its
// own beside the screen, so a screen that leaves out part of a turn, or
// shows a state its rules object does not hold, fails here.
#include <sstream>
#include <string>
#include <vector>

#include "Play/Board.h"
#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"

namespace shown_state {

// "" when the tiles show p (and gold, when given); else what differs.
// Once won, no tile shows the marker.
inline std::string shownAgainst(Board* board, const puzzle::Position<int>& p,
                                const puzzle::GoldBoard<int>* gold, bool won = false) {
    std::ostringstream diff;
    const std::vector<TrelvoTile*> tiles = board->getTilesInCellOrder();
    if (tiles.size() != static_cast<std::size_t>(p.grid.cells)) return "the board has another size";
    for (int i = 0; i < p.grid.cells; ++i) {
        TrelvoTile* t = tiles[static_cast<std::size_t>(i)];
        if (!t) return "no tile at cell " + std::to_string(i);
        if (t->getValueLabel()->getString() != std::to_string(p.v[i]))
            diff << " cell " << i << " shows " << t->getValueLabel()->getString() << " for " << p.v[i];
        if (t->isActive() != (!won && p.pos == i)) diff << " cell " << i << " active " << t->isActive();
        if (gold) {
            if (t->isBrick() != gold->isGold(i)) diff << " cell " << i << " gold " << t->isBrick();
            if (t->isBlack() != gold->isDark(i)) diff << " cell " << i << " dark " << t->isBlack();
            if (t->isDead() != gold->isDead(i)) diff << " cell " << i << " dead " << t->isDead();
        }
    }
    if (!won && p.pos >= 0 && board->getActiveTileBorder()->getPosition() != tiles[p.pos]->getPosition())
        diff << " border off the marker's tile";
    return diff.str();
}

// The core state a screen's rules object holds against the expected one.
inline std::string stateAgainst(const puzzle::Position<int>& held, const puzzle::Position<int>& want,
                                const puzzle::GoldBoard<int>* heldGold = nullptr,
                                const puzzle::GoldBoard<int>* wantGold = nullptr) {
    std::ostringstream diff;
    if (held.pos != want.pos) diff << " marker " << held.pos << " for " << want.pos;
    for (int i = 0; i < want.grid.cells; ++i)
        if (held.v[i] != want.v[i]) diff << " cell " << i << " holds " << held.v[i] << " for " << want.v[i];
    if (heldGold && wantGold && heldGold->gold != wantGold->gold)
        diff << " gold " << heldGold->gold << " for " << wantGold->gold;
    return diff.str();
}

}  // namespace shown_state
