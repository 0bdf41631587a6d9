/*
 * Draws one puzzle cell as a picture with a number on it and animates its changes. The cell's kind
 * lives in two places, the flags and a leading letter in the value string, and showText writes the
 * string and, for dark and dead cells, the flags. Animated changes put the new number in a shared
 * pending value, fade the old one out and let landValue swap the text. Until then a count of
 * running changes makes the settled value readable ahead of the screen. The marks all share a
 * single image sprite, so the last one set decides the picture.
 */
#include "Play/TrelvoTile.h"

#include <cmath>

#include "Services/MRSpaceDirector.h"
#include "base/Random.h"
#include "record/LevelRecord.h"

namespace {

constexpr const char* kFont = "fonts/hamburg-demibold.ttf";
constexpr const char* kPlainPicture = "TileLocked.png";
constexpr float kPictureInCell = 0.95f;
constexpr float kValueFade = 0.075f;
constexpr float kValueBounce = 0.0275f;
constexpr float kTintTime = 0.15f;
const engine::Color3B kActiveNumber(159, 155, 151);
const engine::Color3B kOtherNumber(255, 255, 255);

bool contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Scale that makes `content` fill `fraction` of `target`; 1 for a missing picture.
float fitScale(float target, float content, float fraction) {
    // A cell 200 wide and a picture 100 wide give 200 / 100 * 0.95 = 1.9.
    return content > 0 ? target / content * fraction : 1.0f;
}

}  // namespace

TrelvoTile::TrelvoTile() = default;

TrelvoTile::~TrelvoTile() = default;

TrelvoTile* TrelvoTile::createWithRect(const engine::Rect& rect) {
    return engine::createWith<TrelvoTile>(&TrelvoTile::initWithRect, rect);
}

// Calls Sprite's init directly, so the base tile's label is not made; getValueLabel adds this
// class's own when first asked. The rectangle comes first because the image is centred and scaled
// by the content size.
bool TrelvoTile::initWithRect(const engine::Rect& rect) {
    if (!engine::Sprite::init()) return false;
    setTextureRect(rect);
    getImageSprite();
    return true;
}

engine::Sprite* TrelvoTile::getImageSprite() {
    if (!imageSprite) {
        imageSprite = engine::Sprite::create(kPlainPicture);
        shownPicture = kPlainPicture;
        imageSprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(imageSprite, 0);
        rescaleImage();
    }
    return imageSprite;
}

// Uses imageSprite without creating it, so callers go through getImageSprite first. It is needed
// after each change of picture, as the new one may have another size.
void TrelvoTile::rescaleImage() {
    // Measured on the cell's own size, not the bounding box, so a picture
    // swapped while the tile bounces still fills 95 % of the cell.
    const engine::Size cell = getContentSize();
    const engine::Size picture = imageSprite->getContentSize();
    imageSprite->setScaleX(fitScale(cell.width, picture.width, kPictureInCell));
    imageSprite->setScaleY(fitScale(cell.height, picture.height, kPictureInCell));
}

engine::Label* TrelvoTile::getValueLabel() {
    if (!tileValueLabel) {
        tileValueLabel = engine::Label::createWithTTF("", kFont, spaceDirector->getScaledFontSize(110));
        tileValueLabel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(tileValueLabel, 1);
    }
    return tileValueLabel;
}

bool TrelvoTile::is_number(const std::string& text) { return puzzle::record::isNumberText(text); }

// Looks for the letter anywhere but cuts the first character, so the letter has to lead: "b12"
// gives "12".
std::string TrelvoTile::getValueFromCombinedString(const std::string& text) {
    if (!text.empty() && (contains(text, 'b') || contains(text, 'd'))) return text.substr(1);
    return text;
}

int TrelvoTile::getValueInt() {
    // This changes the stored string: after "b3" is read once, valueString is "3" and only the
    // flags still tell the kind.
    if (!is_number(valueString) && !valueString.empty()) valueString.erase(0, 1);
    return valueStringToInt(valueString);
}

// While a change is running this gives the number it will end on, not the one on screen. It works
// on a copy, so settledValue keeps its letter.
int TrelvoTile::getSettledValueInt() {
    if (changesInFlight > 0) {
        std::string s = settledValue;
        if (!is_number(s) && !s.empty()) s.erase(0, 1);
        return valueStringToInt(s);
    }
    return getValueInt();
}

void TrelvoTile::setValue(const std::string& text) { showText(text); }

void TrelvoTile::showValue(int n) { showText(IntToString(n)); }

// Showing a light value does not touch the flags or the picture, and setAsWhite resets only the
// picture and its own flag. So black and dead are cleared here, or setActive would go on treating
// the tile as dark.
void TrelvoTile::showCell(int value, puzzle::Kind kind) {
    if (kind == puzzle::Kind::Light && (black || dead)) {
        // A tile an editor turns back to light.
        dead = false;
        black = false;
        setAsWhite(true);
    }
    showText(IntToString(value), kind);
}

void TrelvoTile::showText(const std::string& number, puzzle::Kind kind) {
    engine::Label* label = getValueLabel();
    // A dead cell hides its number by opacity, so it is made visible before each new text;
    // setAsDead below hides it again.
    label->setOpacity(255);
    if (kind == puzzle::Kind::Light) {
        // The base version is named outright because this class's setValue calls showText and
        // would recurse. It still writes to this class's label through the virtual getter.
        MRBoardTile::setValue(number);
    } else {
        // Dark 3 is stored as "b3" and dead 0 as "d0", while the label gets the bare number.
        valueString = (kind == puzzle::Kind::Dark ? "b" : "d") + number;
        label->setString(number);
        if (kind == puzzle::Kind::Dark)
            setAsBlack(true);
        else
            setAsDead(true);
        setColor(engine::Color3B(255, 0, 0));
    }
    // A number too tall for its tile gets the smaller font, 80 in place of 110 before scaling.
    // This method does not raise it again.
    if (getBoundingBox().size.height < label->getBoundingBox().size.height) {
        label->setFontFile(kFont);
        label->setFontSize(std::trunc(spaceDirector->getScaledFontSize(80)));
    }
    // Has to come last, since the base setValue makes the tile opaque. The tile's own coloured
    // rectangle is hidden; the picture and number are child nodes.
    setOpacity(0);
}

void TrelvoTile::landValue(bool dark, const std::string& darkValue, bool notify) {
    // Lowered before the callback runs, so a callback that asks for the settled value after the
    // last change reads the text just shown.
    if (changesInFlight > 0) --changesInFlight;
    // Increases and decreases land the latest pending value, so overlapping
    // changes settle on the one started last; a dark change lands its own.
    if (dark)
        showText(darkValue, puzzle::Kind::Dark);
    else
        showText(pendingValue);
    if (notify && valueChangedCallback) {
        // A copy: the callback may replace itself.
        auto callback = valueChangedCallback;
        callback();
    }
}

// Starts one change on the label. The count goes down only when the land step runs, so the label's
// actions must not be stopped before that, or getSettledValueInt would keep answering from
// settledValue.
void TrelvoTile::runValueChange(bool dark, bool notify, bool bounceFirst, bool bounceUp) {
    ++changesInFlight;
    settledValue = dark ? "b" + pendingValue : pendingValue;
    engine::Label* label = getValueLabel();
    // The number is captured by value, so a dark change keeps its own even if a later call
    // overwrites pendingValue. Light changes ignore the copy: raise to 3 and then to 4 before the
    // first lands, and both landings show 4.
    auto* land = engine::CallFunc::create(
        [this, dark, value = pendingValue, notify] { landValue(dark, value, notify); });
    engine::Sequence* seq = nullptr;
    // Both orders last 0.205 s, but the text is swapped after 0.13 s when the bounce comes first
    // and after 0.075 s otherwise. bounceUp matters only in the second branch.
    if (bounceFirst) {
        seq = engine::Sequence::create(engine::ScaleTo::create(kValueBounce, 0.8f),
                                       engine::ScaleTo::create(kValueBounce, 1.0f),
                                       engine::FadeTo::create(kValueFade, 0), land,
                                       engine::FadeTo::create(kValueFade, 255));
    } else {
        seq = engine::Sequence::create(engine::FadeTo::create(kValueFade, 0), land,
                                       engine::FadeTo::create(kValueFade, 255),
                                       engine::ScaleTo::create(kValueBounce, bounceUp ? 1.2f : 0.8f),
                                       engine::ScaleTo::create(kValueBounce, 1.0f));
    }
    label->runAction(seq);
}

void TrelvoTile::increaseAnimatedValueTo(int n) {
    pendingValue = IntToString(n);
    runValueChange(false, true, false, true);
}

void TrelvoTile::decreaseAnimatedValueTo(int n) {
    pendingValue = IntToString(n);
    runValueChange(false, true, true, false);
}

// Unlike the increase and decrease above, this does not call valueChangedCallback when it lands.
void TrelvoTile::setBlackValueTo(int n) {
    pendingValue = IntToString(n);
    runValueChange(true, false, true, false);
}

// Grey marks the active tile, but dark and gold tiles keep a white number. The highest mark is not
// looked at here, so callers follow up with setAsActiveAndHighest; the animated version below
// checks it itself.
void TrelvoTile::setActive(bool a) {
    active = a;
    getValueLabel()->setColor(a && !black && !brick ? kActiveNumber : kOtherNumber);
}

void TrelvoTile::setActiveWitAnimated(bool a) {
    active = a;
    const bool grey = a && !highest && !black && !brick;
    getValueLabel()->runAction(engine::TintTo::create(kTintTime, grey ? kActiveNumber : kOtherNumber));
}

void TrelvoTile::setAsActiveAndHighest() { getValueLabel()->setColor(kOtherNumber); }

void TrelvoTile::setPicture(const char* picture) {
    // The rules re-mark every tile after each step; the picture rarely changes.
    if (shownPicture == picture) return;
    shownPicture = picture;
    getImageSprite()->setTexture(std::string(picture));
}

// Turning a mark off always brings back the plain picture, whatever other flags are set, so a mark
// that should stay must be put on afterwards. Turning one on plays a short dip in opacity even if
// the picture is already shown.
void TrelvoTile::showPicture(bool on, const char* picture) {
    engine::Sprite* image = getImageSprite();
    setPicture(on ? picture : kPlainPicture);
    if (on)
        image->runAction(engine::Sequence::create(engine::FadeTo::create(0.075f, 200),
                                                  engine::FadeTo::create(0.075f, 255)));
    rescaleImage();
}

void TrelvoTile::markAsHighest(bool h) {
    highest = h;
    showPicture(h, "TileHighest.png");
}

void TrelvoTile::setAsBrick(bool b) {
    brick = b;
    showPicture(b, "TileGold.png");
    // Cancels the grey of an active tile once it is gold. A light tile that stops being gold keeps
    // its number's colour.
    if (black || brick) getValueLabel()->runAction(engine::TintTo::create(kTintTime, kOtherNumber));
}

// Shares the gold picture with setAsBrick; the hidden number is what sets a dead cell apart. The
// number is hidden for either value of d and returns with the next showText.
void TrelvoTile::setAsDead(bool d) {
    dead = d;
    white = false;
    black = false;
    showPicture(d, "TileGold.png");
    getValueLabel()->setOpacity(0);
}

void TrelvoTile::setAsBlack(bool b) {
    black = b;
    white = false;
    dead = false;
    showPicture(b, "TileDarkGray.png");
}

// With false only the flag changes, and the picture stays. Neither value clears black or dead,
// which is left to the caller.
void TrelvoTile::setAsWhite(bool w) {
    white = w;
    engine::Sprite* image = getImageSprite();
    if (w) {
        setPicture(kPlainPicture);
        image->runAction(engine::Sequence::create(engine::FadeTo::create(0.075f, 200),
                                                  engine::FadeTo::create(0.075f, 255)));
    }
    rescaleImage();
}

// Works like setAsDead but with the highest tile's picture and a flag of its own; dead is left
// alone.
void TrelvoTile::setAsClassicDead(bool c) {
    classicDead = c;
    white = false;
    black = false;
    showPicture(c, "TileHighest.png");
    getValueLabel()->setOpacity(0);
}

// --- effects ---

engine::FiniteTimeAction* TrelvoTile::scaleInTileOnStartAction() {
    // The scales are absolute, so the tile ends at 1 whatever it had before; this suits tiles that
    // rest at scale 1.
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.05f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

// The stars are children of the board, not of the tile, so they are placed in the board's
// coordinates.
void TrelvoTile::runStarsEffect() {
    runAction(scaleInTileOnStartAction());
    engine::Node* board = getParent();
    if (!board) return;  // stars fly on the board; a loose tile only bounces
    const engine::Size box = getBoundingBox().size;
    const float w = box.width;
    const float h = box.height;
    const engine::Vec2 at = getPosition();
    using engine::Random;
    for (int i = 0; i < 6; ++i) {
        const int sx = Random::intInRange(0, 1);
        const int sy = Random::intInRange(0, 1);
        engine::Sprite* star = engine::Sprite::create("star_gold.png");
        board->addChild(star, 10);
        const int r = static_cast<int>(w * 0.25f);
        star->setScale(0.5f);
        // Each axis starts either 1 unit before the tile's position or up to a quarter tile beyond
        // it: 0 to 25 for a tile 100 wide.
        const float px = sx == 0 ? at.x - 1 : at.x + static_cast<float>(Random::intInRange(0, r));
        const float py = sy == 0 ? at.y - 1 : at.y + static_cast<float>(Random::intInRange(0, r));
        star->setPosition(px, py);
        star->setOpacity(static_cast<uint8_t>(Random::intInRange(100, 200)));
        const int g = Random::intInRange(0, static_cast<int>(w * 0.15f));
        const engine::Vec2 d = engine::Vec2::forAngle(static_cast<float>(i * 45));
        // Pushes a star out by half the tile plus up to 15 % of its width, so 50 to 65 along an
        // axis for a tile of 100 by 100.
        const engine::Vec2 offset(d.x * (w / 2 + static_cast<float>(g)), d.y * (h / 2 + static_cast<float>(g)));
        // Draw the random figures in a fixed order (argument order is unspecified).
        const float move1 = static_cast<float>(Random::intInRange(25, 35)) / 100;
        const float skewX = static_cast<float>(Random::intInRange(10, 20));
        const float scale1 = static_cast<float>(Random::intInRange(40, 75)) / 100;
        const float move2 = static_cast<float>(Random::intInRange(30, 40)) / 100;
        const float fade = static_cast<float>(Random::intInRange(25, 100)) / 100;
        const float scale2 = static_cast<float>(Random::intInRange(10, 50)) / 100;
        const float scale2Time = static_cast<float>(Random::intInRange(50, 70)) / 100;
        // Each Spawn lasts as long as its longest part, so a star lives between 0.75 and 1.35 s.
        // The last step takes it off the board, or stars would pile up there.
        star->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(move1, offset), engine::SkewBy::create(0.25f, skewX, 10),
                                  engine::ScaleTo::create(0.1f, scale1)),
            engine::Spawn::create(engine::MoveBy::create(move2, offset * 0.15f), engine::FadeOut::create(fade),
                                  engine::ScaleTo::create(scale2Time, scale2)),
            engine::RemoveSelf::create()));
    }
}

void TrelvoTile::runPassedLevelAction() {
    setActiveWitAnimated(false);
    getValueLabel()->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.25f), engine::ScaleTo::create(0.1f, 1.0f)));
}

engine::Sprite* TrelvoTile::getTutorialArrow() {
    if (tutorialArrow) {
        // The arrow is kept after it is made. If it has lost its parent, or the tile had none at
        // that time, it is attached now.
        if (!tutorialArrow->getParent() && getParent()) getParent()->addChild(tutorialArrow.get(), 3);
        return tutorialArrow.get();
    }
    tutorialArrow = engine::Sprite::create("tileTutorialArrowDisabled.png");
    tutorialArrow->setScale(1.5f);
    if (getParent()) getParent()->addChild(tutorialArrow.get(), 3);

    engine::Label* hint = engine::Label::createWithTTF("+1", kFont, spaceDirector->getScaledFontSize(30));
    hint->setColor(engine::Color3B(179, 175, 171));
    const engine::Size picture = tutorialArrow->getContentSize();
    hint->setPosition(picture.width * 0.525f, picture.height * 0.4875f);
    tutorialArrow->addChild(hint, 1, kHintLabelTag);
    // One blink takes 0.6 + 0.38 = 0.98 s, the same as one round of the arrow's movement in
    // showTutorialArrow.
    hint->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([hint] { hint->setOpacity(255); }),
                                 engine::DelayTime::create(0.6f), engine::FadeTo::create(0.38f, 0))));

    const float arrowWidth = tutorialArrow->getBoundingBox().size.width;  // at scale 1.5
    // The width was measured at scale 1.5, so the arrow ends up half as wide as the tile's image.
    // A picture 100 wide measures 150; with an image of 190 the scale is 190 / 150 * 0.75 = 0.95.
    if (arrowWidth > 0) tutorialArrow->setScale(getImageSprite()->getBoundingBox().size.width / arrowWidth * 0.75f);
    return tutorialArrow.get();
}

void TrelvoTile::showTutorialArrow(direction d) {
    engine::Sprite* arrow = getTutorialArrow();
    engine::Node* hint = arrow->getChildByTag(kHintLabelTag);
    arrow->setVisible(true);
    if (hint) hint->setRotation(0);
    // An earlier call left an endless action running, and two of them would pull the arrow in
    // different directions. The label's blink runs on the label and goes on.
    arrow->stopAllActions();
    arrow->setPosition(getPosition());
    arrow->setOpacity(0);

    const engine::Size box = getBoundingBox().size;
    const float w = box.width;
    const float h = box.height;
    engine::Vec2 offset;
    // The arrow travels a tile's length less a quarter of its height: on a tile of 100 by 100 that
    // is 75 to the right or up and -75 to the left or down.
    switch (d) {
        case DIRECTION_RIGHT:
            arrow->setRotation(0);
            offset = {w - h * 0.25f, 0};
            break;
        case DIRECTION_LEFT:
            arrow->setRotation(180);
            // The second half turn keeps the text upright on an arrow that is itself turned round.
            // The reset above undoes it for other directions.
            if (hint) hint->setRotation(180);
            offset = {h * 0.25f - w, 0};
            break;
        case DIRECTION_UP:
            arrow->setRotation(-90);
            offset = {0, h - h * 0.25f};
            break;
        case DIRECTION_DOWN:
            arrow->setRotation(90);
            offset = {0, h * 0.25f - h};
            break;
        default:
            break;
    }
    // MoveBy is relative, so Place returns the arrow to its start each round; without it the arrow
    // would drift further every time. The start is read once, here, so a tile that moves needs a
    // new call.
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(0.15f, 255), engine::MoveBy::create(0.3f, offset)),
        engine::DelayTime::create(0.35f), engine::FadeTo::create(0.33f, 0), engine::Place::create(getPosition()))));
}
