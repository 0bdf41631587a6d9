#pragma once
// A grid cell's sprite with a centred value label.
#include <string>

#include "Data/PuzzleTypes.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

class MRBoardTile : public engine::Sprite {
public:
    static MRBoardTile* createWithRect(const engine::Rect& rect);

    virtual engine::Label* getValueLabel();
    virtual int getValueInt();
    virtual void setValue(const std::string& text);
    // The second phase of createWithRect; subclasses build their own parts.
    virtual bool initWithRect(const engine::Rect& rect);

    void setIntValue(int n);
    static std::string IntToString(int n);
    engine::Rect getTileWorldBoundingBox() const;
    bool isTouchingTileWithLocation(const engine::Vec2& point) const;

    const std::string& getValueString() const { return valueString; }
    tilePosition getTilePosition() const { return position; }
    void setTilePosition(tilePosition p) { position = p; }

protected:
    engine::Label* valueLabel = nullptr;  // child, created on first request
    std::string valueString = "0";
    tilePosition position;
};

// The C library's atoi, but saturating instead of overflowing.
int valueStringToInt(const std::string& text);
