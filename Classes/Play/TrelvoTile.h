#pragma once
// The puzzle tile of both modes: the tile state and its look.
#include <functional>
#include <memory>
#include <string>

#include "Data/PuzzleTypes.h"
#include "Play/MRBoardTile.h"
#include "Services/MRSpaceDirector.h"
#include "actions/Action.h"
#include "base/Ref.h"
#include "core/Position.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

class TrelvoTile : public MRBoardTile {
public:
    static TrelvoTile* createWithRect(const engine::Rect& rect);
    bool initWithRect(const engine::Rect& rect) override;

    engine::Label* getValueLabel() override;
    int getValueInt() override;
    // Shows text as the number, as it stands (a header tile's count).
    void setValue(const std::string& text) override;
    // The rules showing a value of their own at once.
    void showValue(int n);
    // Shows a layout's cell at once: its number and its kind's look.
    void showCell(int value, puzzle::Kind kind);

    engine::Sprite* getImageSprite();
    static bool is_number(const std::string& text);
    static std::string getValueFromCombinedString(const std::string& text);

    // Value changes animated on the number; the value lands part-way through.
    void increaseAnimatedValueTo(int n);
    void decreaseAnimatedValueTo(int n);
    void setBlackValueTo(int n);

    void setActive(bool a);
    void setActiveWitAnimated(bool a);
    bool isActive() const { return active; }
    void setAsActiveAndHighest();

    void markAsHighest(bool h);
    void setAsBrick(bool b);
    void setAsDead(bool d);
    void setAsBlack(bool b);
    void setAsWhite(bool w);
    void setAsClassicDead(bool c);

    bool isHighest() const { return highest; }
    bool isBrick() const { return brick; }
    bool isDead() const { return dead; }
    bool isBlack() const { return black; }
    bool isWhite() const { return white; }
    bool isClassicDead() const { return classicDead; }

    void setValueChangedCallback(std::function<void()> callback) { valueChangedCallback = std::move(callback); }
    const std::string& getPendingValue() const { return pendingValue; }
    // The number the tile will show once every running change has landed
    // (the rules never read it: they hold the state themselves).
    int getSettledValueInt();
    bool hasValueChangeInFlight() const { return changesInFlight > 0; }

    // Effects and the tutorial arrow.
    static engine::FiniteTimeAction* scaleInTileOnStartAction();
    void runStarsEffect();
    void runPassedLevelAction();
    engine::Sprite* getTutorialArrow();
    void showTutorialArrow(direction d);

    static constexpr int kHintLabelTag = 1;

    TrelvoTile();
    ~TrelvoTile() override;

protected:
    // Texture change shared by the flag setters.
    void showPicture(bool on, const char* picture);
    void setPicture(const char* picture);
    void rescaleImage();
    // Starts an animated change; a dark change lands the value it started
    // with, the others the pending value at the time they land.
    void runValueChange(bool dark, bool notify, bool bounceFirst, bool bounceUp);
    void landValue(bool dark, const std::string& darkValue, bool notify);
    // The number and, for a dark or dead cell, that look; the value string
    // keeps the kind's letter as a level writes it.
    void showText(const std::string& number, puzzle::Kind kind = puzzle::Kind::Light);

    engine::Sprite* imageSprite = nullptr;     // child, z 0
    engine::Label* tileValueLabel = nullptr;  // child, z 1
    std::string pendingValue;
    engine::RefPtr<engine::Sprite> tutorialArrow;  // on the board, z 3

public:
    // The look's state; the rules set some of these directly, nothing reads
    // them to decide a move.
    bool highest = false;
    bool brick = false;
    bool dead = false;
    bool black = false;
    bool white = true;
    bool classicDead = false;
    std::function<void()> valueChangedCallback;
    bool active = false;

protected:
    std::string shownPicture;  // the picture file the image sprite holds
    int changesInFlight = 0;   // animated changes started and not yet landed
    std::string settledValue;  // what the latest of them will land

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
