#pragma once
// The play screens' center view: the strip with Restart and Undo; the board
// view is only measured, never added.
#include "Data/BoardData.h"
#include "Play/Board.h"
#include "Play/LevelCenterViewTop.h"
#include "Widgets/CenterView.h"

class LevelCenterView : public CenterView {
public:
    static LevelCenterView* createWithRect(const engine::Rect& rect);
    // The play screens' and tutorials' center view: the page's rectangle,
    // anchored at its lower-left corner, at the page's center-view point.
    static LevelCenterView* createForPage(const engine::Rect& rect, const engine::Vec2& point);

    // The board a level is played on: its data sized to the board view, the
    // board centred below the strip. Null when the board cannot be made.
    Board* createPlayBoard(BoardData* data);

    // Covariant: the play screens reach Restart and Undo through it.
    LevelCenterViewTop* getTopView() override;

protected:
    LevelCenterViewTop* levelTopView = nullptr;
};
