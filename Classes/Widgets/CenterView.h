#pragma once
// Middle band of a page: a top strip and a square board area below it.
#include "Widgets/CenterViewBoard.h"
#include "Widgets/CenterViewTop.h"
#include "scene/Sprite.h"

class CenterView : public engine::Sprite {
public:
    static CenterView* createWithRect(const engine::Rect& rect);
    bool init() override;

    virtual CenterViewTop* getTopView();
    virtual CenterViewBoard* getBoardView();

    engine::Size getTopViewRect() const;
    engine::Size getGameBoardSize() const;

    static constexpr engine::Color3B kFillColor{194, 192, 190};

protected:
    // Where the top strip's top-left corner goes: a quarter of the free
    // height below the view's top edge.
    float getTopViewY(float boardHeight, float stripHeight) const;

    CenterViewTop* topView = nullptr;
    // Held: subclasses that only read its size never add it.
    engine::RefPtr<CenterViewBoard> boardView;
};
