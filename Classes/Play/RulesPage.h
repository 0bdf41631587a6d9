#pragma once
// How to play one mode: its rules, one a row, each beside a small picture
// made of the game's own tiles. Reached from the mode's level select and
// from the pause alert; the back button or key returns there.
#include <string>
#include <vector>

#include "Data/PuzzleTypes.h"
#include "Play/LevelHeader.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/Page.h"
#include "scene/Label.h"

class TrelvoTile;

class RulesPage : public Page {
public:
    // The tiles of a rule's picture, left to right: a value string as a
    // level writes it ("3", "b2" dark, "d0" dead), then marks.
    struct PictureTile {
        std::string value;
        bool marker = false;
        bool highest = false;
        bool gold = false;
    };
    // One rule: a picture (tiles, an arrow where `after` is not empty, then
    // the tiles after the move) or a line of text in the game's counter
    // style, and two lines saying it.
    struct Rule {
        std::vector<PictureTile> before;
        std::vector<PictureTile> after;
        std::string shownText;     // a picture of text in place of tiles
        bool arrowOnTile = false;  // the hint's arrow on the last tile
        std::string line1;
        std::string line2;
    };

    static RulesPage* createForMode(GAME_MODE mode);
    static engine::Scene* createScene(GAME_MODE mode);
    // The rules of a mode, as the page shows them.
    static std::vector<Rule> rulesFor(GAME_MODE mode);
    // The title each mode's page carries.
    static const char* titleFor(GAME_MODE mode);

    bool init() override;
    LevelHeader* getHeader() override;
    GAME_MODE getGameMode() const { return gameMode; }
    // The two lines of every rule, top to bottom.
    const std::vector<engine::Label*>& getRuleLabels() const { return ruleLabels; }
    // The tiles of every picture, in rule order.
    const std::vector<TrelvoTile*>& getPictureTiles() const { return pictureTiles; }

    static constexpr engine::Color3B kTextColor{58, 54, 50};
    static constexpr float kTextFontSize = 40;

private:
    void addRule(const Rule& rule, float top, float height);
    // Lays tiles of side `side` from x, centred on y; returns the x after them.
    float addTiles(const std::vector<PictureTile>& tiles, float x, float y, float side, bool arrowOnLast);

    GAME_MODE gameMode = GAME_MODE_CLASSIC;
    LevelHeader* header = nullptr;           // child
    std::vector<engine::Label*> ruleLabels;  // children
    std::vector<TrelvoTile*> pictureTiles;   // children

    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
