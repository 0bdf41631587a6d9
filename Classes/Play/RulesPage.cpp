/*
 * Builds a page of rules from a fixed table per game mode. The factory stores the mode, then init
 * picks the title and rules by it and cuts the space under the header into equal rows. Each row is
 * drawn top down: a picture in its upper half, either real game tiles or a strip of text, and two
 * fitted lines of words below. Everything is laid out from the page's own size, and the tiles and
 * lines made on the way are also kept in lists, in row order, for callers to read.
 */
#include "Play/RulesPage.h"

#include <algorithm>

#include "Play/Board.h"
#include "Play/TrelvoTile.h"
#include "Widgets/LabelFit.h"
#include "Widgets/PlainRect.h"
#include "scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/hamburg-demibold.ttf";
// The share of a rule's row its picture takes; the two lines share the rest.
constexpr float kPictureShare = 0.5f;
constexpr float kTileGap = 0.12f;  // of a tile's side
// A tile is made at about a board's size, so its number has the board's
// proportions, then scaled down to the picture.
constexpr float kMadeTileShare = 0.875f / 4;

using Rule = RulesPage::Rule;
using T = RulesPage::PictureTile;

// These four fill PictureTile by position (value, marker, highest, gold), so its field order
// matters: gold("2") is {"2", false, false, true}.
T marker(const char* v) { return {v, true, false, false}; }
T tile(const char* v) { return {v, false, false, false}; }
T highest(const char* v, bool isMarker = false) { return {v, isMarker, true, false}; }
T gold(const char* v) { return {v, false, false, true}; }

}  // namespace

const char* RulesPage::titleFor(GAME_MODE mode) {
    return mode == GAME_MODE_GOLD ? "Gold Rules" : "How to Play";
}

std::vector<Rule> RulesPage::rulesFor(GAME_MODE mode) {
    if (mode == GAME_MODE_GOLD) {
        // Each entry follows the field order of Rule: before, after, shownText, arrowOnTile,
        // line1, line2. An empty after list means no arrow and no second group of tiles. "d0"
        // needs a number for the parser in addTiles, though a dead tile hides it.
        return {
            {{marker("1"), tile("1")},
             {tile("1"), marker("2")},
             "",
             false,
             "Swipe: the marker moves on,",
             "a light tile it enters goes up by 1"},
            {{marker("1"), tile("b3")},
             {tile("1"), marker("b2")},
             "",
             false,
             "A dark tile it enters",
             "goes down by 1"},
            {{tile("2"), tile("b2")},
             {gold("2"), gold("b2")},
             "",
             false,
             "A light and a dark tile of one value",
             "turn gold: gold is never entered"},
            {{tile("3"), tile("d0"), tile("3")},
             {},
             "",
             false,
             "Blank gold cells are dead:",
             "never entered, never counted"},
            {{tile("4"), marker("4"), tile("d0"), gold("4")},
             {},
             "",
             false,
             "Win: every tile that is not dead",
             "shows the marker's number"},
        };
    }
    // Any mode other than gold gets these. The entry with text in shownText has no tiles, since
    // addRule draws one or the other.
    return {
        {{marker("1"), tile("1")},
         {tile("1"), marker("2")},
         "",
         false,
         "Swipe: the marker moves on,",
         "the tile it enters goes up by 1"},
        {{tile("3"), tile("3"), marker("3")}, {}, "", false, "Win: make every tile", "show the same number"},
        {{tile("2"), highest("4"), highest("4", true)},
         {},
         "",
         false,
         "The highest numbers are marked:",
         "the others must climb to them"},
        {{tile("1"), marker("2")},
         {marker("1"), tile("1")},
         "",
         false,
         "Undo takes the last move back;",
         "Restart begins the level again"},
        {{}, {}, "Moves 3 / Best 5", false, "The counter: your moves, and the", "fewest that win (Best)"},
        {{marker("2"), tile("1")},
         {},
         "",
         true,
         "Hint shows a move that wins;",
         "win in Best with no hint: Perfect!"},
    };
}

RulesPage* RulesPage::createForMode(GAME_MODE mode) {
    auto* page = new RulesPage();
    // Has to be set before init, which chooses the title and the rules by it.
    page->gameMode = mode;
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

Scene* RulesPage::createScene(GAME_MODE mode) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    // If the page can't be made, the scene is still returned, only without it.
    if (RulesPage* page = createForMode(mode)) scene->addChild(page);
    // Nothing on it comes from the store: a new frame size makes it anew.
    scene->setRebuilder([mode] { return createScene(mode); });
    return scene;
}

LevelHeader* RulesPage::getHeader() {
    // Both this class's pointer and the base class's are set, so code on either side finds the
    // same header and it is made once.
    if (!header) Page::header = header = LevelHeader::createAt(getHeaderPoint());
    return header;
}

bool RulesPage::init() {
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    getHeader()->getSoundsToggle()->setVisible(false);
    Label* title = getHeader()->getLeftTitleLabel();
    title->setString(titleFor(gameMode));
    fitLabel(title, title->getScaleX(), getContentSize().width * 0.9f);

    const std::vector<Rule> rules = rulesFor(gameMode);
    // The rows fill the page under the header, down to a small margin.
    const float H = getContentSize().height;
    // The header takes the top 22.5 % and a 1 % gap follows. For H = 1000 the rows run from 765
    // down to 20.
    const float top = H * (1 - 0.225f) - H * 0.01f;
    const float bottom = H * 0.02f;
    // Dividing by at least 5 keeps a short list from getting oversized rows. With 745 units, five
    // rules get 149 each and six get about 124.
    const float row = (top - bottom) / static_cast<float>(std::max<size_t>(rules.size(), 5));
    for (size_t i = 0; i < rules.size(); ++i) addRule(rules[i], top - row * static_cast<float>(i), row);
    return true;
}

float RulesPage::addTiles(const std::vector<PictureTile>& tiles, float x, float y, float side,
                          bool arrowOnLast) {
    // On a page 640 wide a tile is made at 140 and then scaled by side / 140, so its font and
    // picture shrink together.
    const float made = getContentSize().width * kMadeTileShare;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const PictureTile& p = tiles[i];
        TrelvoTile* t = TrelvoTile::createWithRect(Rect(0, 0, made, made));
        if (!t) continue;
        t->setAnchorPoint(Vec2(0.5f, 0.5f));
        t->setScale(side / made);
        t->setPosition(x + side / 2, y);
        addChild(t, 1);
        // The value string with its kind's letter, as a level writes it.
        const char kind = p.value.empty() ? ' ' : p.value[0];
        // "3" is parsed as it is and "b3" as "3" once its letter is cut off. std::stoi throws when
        // no number is left, so each value in the tables needs digits. A first character other
        // than b or d makes the tile light.
        const int number = TrelvoTile::is_number(p.value)
                               ? std::stoi(p.value)
                               : std::stoi(TrelvoTile::getValueFromCombinedString(p.value));
        t->showCell(number, kind == 'b'   ? puzzle::Kind::Dark
                            : kind == 'd' ? puzzle::Kind::Dead
                                          : puzzle::Kind::Light);
        // The marks go on after showCell, whose dark and dead kinds set a picture of their own;
        // gold("b2") is first dark, then gold. They are called only when wanted, because passing
        // false would put the plain picture over the dark one.
        if (p.highest) t->markAsHighest(true);
        if (p.gold) t->setAsBrick(true);
        // Comes after the kind and gold are known, since the number turns grey only on a light
        // tile that is not gold. setActive ignores the highest mark, so the next line sets the
        // number back to white for a tile that has both.
        t->setActive(p.marker);
        if (p.marker && p.highest) t->setAsActiveAndHighest();
        if (p.marker) {
            // The board's marker, drawn around the tile as in play.
            Sprite* border = Sprite::create("activeTileBorder.png");
            const Size box = border->getContentSize();
            if (box.width > 0 && box.height > 0) {
                border->setScaleX(side / box.width * Board::kBorderToTile);
                border->setScaleY(side / box.height * Board::kBorderToTile);
            }
            border->setPosition(t->getPosition());
            addChild(border, 2);
        }
        if (arrowOnLast && i + 1 == tiles.size()) {
            // The hint's arrow, as a hint shows it, at rest.
            Sprite* arrow = Sprite::create("tileTutorialArrowDisabled.png");
            const Size picture = arrow->getContentSize();
            const float scale = picture.width > 0 ? side / picture.width : 1;
            arrow->setScale(scale);
            arrow->setPosition(t->getPosition() + Vec2(side * 0.85f, 0));
            // Sized on the page, not in the arrow's shrunken space.
            Label* plus = Label::createWithTTF("+1", kFont, spaceDirector->getScaledFontSize(kTextFontSize));
            plus->setColor(Color3B(255, 255, 255));
            // On the arrow's dark body, clear of its light head.
            plus->setPosition(picture.width * 0.36f, picture.height * 0.5f);
            // The label is a child of the arrow and shrinks with it; 1 / scale cancels that. A
            // picture 200 wide on a side of 50 has scale 0.25, so the label gets 4.
            fitLabel(plus, 1 / scale, picture.width * 0.5f, picture.height * 0.6f);
            arrow->addChild(plus, 1);
            addChild(arrow, 3);
        }
        pictureTiles.push_back(t);
        // Leaves x past the gap after the tile, so the next group or arrow can start there
        // directly.
        x += side * (1 + kTileGap);
    }
    return x;
}

void RulesPage::addRule(const Rule& rule, float top, float height) {
    const float W = getContentSize().width;
    const float pictureHeight = height * kPictureShare;
    const float side = pictureHeight * 0.9f;
    const float y = top - pictureHeight / 2;
    // For a row 110 high, picture and text get 55 each and a line is 25. Two lines take 2 of the
    // 2.2 shares, and the rest separates the rows.
    const float lineHeight = (height - pictureHeight) / 2.2f;

    if (!rule.shownText.empty()) {
        // The counter as the play screen's strip shows it.
        Label* shown =
            Label::createWithTTF(rule.shownText, kFont, spaceDirector->getScaledFontSize(kTextFontSize));
        shown->setColor(Color3B(255, 255, 255));
        shown->setPosition(W / 2, y);
        // As tall as the lines under it.
        fitLabel(shown, 1, W * 0.8f, std::min(pictureHeight * 0.8f, lineHeight * 1.1f));
        // The band is measured from the label, so it must be made after the label is fitted; it
        // lies one layer below the text.
        Sprite* band = createPlainRect(Size(shown->getBoundingBox().size.width * 1.2f, pictureHeight * 0.9f),
                                       Color3B(120, 116, 112));
        band->setPosition(W / 2, y);
        addChild(band, 1);
        addChild(shown, 2);
    } else {
        // Centre the whole picture: tiles, arrow, tiles.
        const float step = side * (1 + kTileGap);
        const float arrowWidth = rule.after.empty() ? 0 : step;
        // The hint's arrow is centred 0.85 of a side from the tile's centre and is one side wide,
        // so it sticks out 0.85 past the tile. The 1.2 covers that.
        const float extra = rule.arrowOnTile ? side * 1.2f : 0;
        // Every tile brings a gap, and the one after the last is taken off. With side 100, two
        // tiles, an arrow and two tiles give 4 * 112 - 12 + 112 = 548, which is what the calls
        // below lay out.
        const float total = step * static_cast<float>(rule.before.size() + rule.after.size()) -
                            side * kTileGap + arrowWidth + extra;
        float x = (W - total) / 2;
        x = addTiles(rule.before, x, y, side, rule.arrowOnTile);
        if (!rule.after.empty()) {
            Label* arrow =
                Label::createWithTTF("\u2192", kFont, spaceDirector->getScaledFontSize(kTextFontSize));
            arrow->setColor(kTextColor);
            arrow->setPosition(x + side * 0.44f, y);
            fitLabel(arrow, 1, side, side);
            addChild(arrow, 1);
            x += step;
        }
        addTiles(rule.after, x, y, side, false);
    }

    float lineY = top - pictureHeight - lineHeight * 0.55f;
    // Both lines are stored one after the other, so rule i owns entries 2i and 2i + 1 of
    // ruleLabels.
    for (const std::string* text : {&rule.line1, &rule.line2}) {
        Label* line = Label::createWithTTF(*text, kFont, spaceDirector->getScaledFontSize(kTextFontSize));
        line->setColor(kTextColor);
        line->setPosition(W / 2, lineY);
        fitLabel(line, 1, W * 0.92f, lineHeight * 1.1f);
        addChild(line, 1);
        ruleLabels.push_back(line);
        lineY -= lineHeight;
    }
}
