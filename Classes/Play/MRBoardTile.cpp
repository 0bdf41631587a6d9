/*
 * Shows one cell's text and turns that text into a number on request. The text is the stored
 * value; the integer is parsed anew each time by a reader that stops at its limits. The label is
 * reached through a virtual getter, so a subclass can supply its own and still use setValue here.
 */
#include "Play/MRBoardTile.h"

#include <cctype>
#include <climits>

#include "Play/MRBoard.h"

int valueStringToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Past 2147483648 the sign alone decides the result, so the loop can stop before v
        // overflows; that value itself is let through because "-2147483648" is a valid int.
        if (v > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

MRBoardTile* MRBoardTile::createWithRect(const engine::Rect& rect) {
    return engine::createWith<MRBoardTile>(&MRBoardTile::initWithRect, rect);
}

bool MRBoardTile::initWithRect(const engine::Rect& rect) {
    if (!engine::Sprite::init()) return false;
    setTextureRect(rect);
    // The rectangle has to be set by now, since getValueLabel centres the label on it once, at
    // creation.
    addChild(getValueLabel(), 1);
    return true;
}

engine::Label* MRBoardTile::getValueLabel() {
    if (!valueLabel) {
        valueLabel = engine::Label::createWithSystemFont("0", "Arial", 100);
        const engine::Rect box = getBoundingBox();
        valueLabel->setPosition(box.size.width / 2, box.size.height / 2);
    }
    return valueLabel;
}

int MRBoardTile::getValueInt() { return valueStringToInt(valueString); }

void MRBoardTile::setValue(const std::string& text) {
    valueString = text;
    setOpacity(255);
    getValueLabel()->setString(text);
    setColor(engine::Color3B(115, 205, 250));
}

void MRBoardTile::setIntValue(int n) { setValue(IntToString(n)); }

std::string MRBoardTile::IntToString(int n) { return std::to_string(n); }

engine::Rect MRBoardTile::getTileWorldBoundingBox() const { return nodeWorldBoundingBox(this); }

bool MRBoardTile::isTouchingTileWithLocation(const engine::Vec2& point) const {
    return getTileWorldBoundingBox().containsPoint(point);
}
