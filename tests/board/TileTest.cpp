// The puzzle tile: pictures and number tints for every state.
#include "BoardTestKit.h"

namespace {

using boardtest::BoardStage;

// Puts single tiles on a stage, changes their state and reads back the picture's file name, the
// number's tint and the value. The fixture builds a tile from the level notation, and tests then
// apply state changes to it directly. Some changes take effect at once and others run on the
// harness clock, so tests advance time before reading an animated result. The last tests follow
// values that change while an animation is running and the choice of font size.
std::string picture(TrelvoTile* t) {
    engine::Texture* tex = t->getImageSprite()->getTexture();
    if (!tex) return "";
    const std::string& p = tex->getPath();
    // With no slash in the path, find_last_of gives npos, and adding 1 wraps to 0, so the whole
    // name is returned.
    return p.substr(p.find_last_of('/') + 1);
}

const engine::Color3B kGrey(159, 155, 151);
const engine::Color3B kWhite(255, 255, 255);

class TileOnStage : public ::testing::Test {
protected:
    BoardStage s;
    TrelvoTile* tile(const std::string& value = "3") {
        TrelvoTile* t = TrelvoTile::createWithRect(engine::Rect(0, 0, 100, 100));
        t->setPosition(200, 200);
        s.scene()->addChild(t);
        // A layout's cell in the level file's notation: b dark, d dead.
        const puzzle::Kind kind = value[0] == 'b'   ? puzzle::Kind::Dark
                                  : value[0] == 'd' ? puzzle::Kind::Dead
                                                    : puzzle::Kind::Light;
        // A light value is parsed whole, while a dark or dead one drops its first letter: "b4"
        // becomes 4 with Kind::Dark. Text without a number there makes stoi throw.
        t->showCell(std::stoi(kind == puzzle::Kind::Light ? value : value.substr(1)), kind);
        return t;
    }
};

TEST_F(TileOnStage, PicturesTellTheState) {
    struct Case {
        const char* value;
        void (*apply)(TrelvoTile*);
        const char* picture;
        bool numberShown;
    };
    // The lambdas capture nothing, so they convert to the plain function pointers in Case. Gold
    // and highest pictures each appear both with and without a number, so the picture alone does
    // not identify a state.
    const std::vector<Case> cases = {
        {"3", [](TrelvoTile*) {}, "TileLocked.png", true},
        {"b4", [](TrelvoTile*) {}, "TileDarkGray.png", true},
        {"d0", [](TrelvoTile*) {}, "TileGold.png", false},
        {"3", [](TrelvoTile* t) { t->markAsHighest(true); }, "TileHighest.png", true},
        {"3", [](TrelvoTile* t) { t->setAsBrick(true); }, "TileGold.png", true},
        {"b3", [](TrelvoTile* t) { t->setAsBrick(false); }, "TileLocked.png", true},  // not the dark picture
        {"b3", [](TrelvoTile* t) { t->setAsBlack(true); }, "TileDarkGray.png", true},
        {"3", [](TrelvoTile* t) { t->setAsClassicDead(true); }, "TileHighest.png", false},
        {"3", [](TrelvoTile* t) { t->markAsHighest(true); t->markAsHighest(false); }, "TileLocked.png", true},
        {"b3", [](TrelvoTile* t) { t->setAsWhite(true); }, "TileLocked.png", true},
    };
    for (const Case& c : cases) {
        TrelvoTile* t = tile(c.value);
        c.apply(t);
        EXPECT_EQ(picture(t), c.picture) << c.value;
        // A hidden number is recognised by zero opacity; the label itself still exists.
        EXPECT_EQ(t->getValueLabel()->getOpacity() > 0, c.numberShown) << c.value;
        // 95 % of the cell whatever the picture (the fixtures are 200 wide).
        EXPECT_NEAR(t->getImageSprite()->getScaleX(), 0.475f, 1e-5) << c.value;
        EXPECT_EQ(t->getOpacity(), 0);  // only the picture and the number show
    }
    TrelvoTile* dark = tile("b4");
    // The label shows the bare number without the b prefix.
    EXPECT_EQ(dark->getValueLabel()->getString(), "4");
}

TEST_F(TileOnStage, PictureChangePulses) {
    TrelvoTile* t = tile("3");
    t->markAsHighest(true);
    s.h().frame();
    s.h().advance(0.075);
    // The picture dims part-way through the pulse and is fully opaque again by 0.175 s.
    EXPECT_LT(t->getImageSprite()->getOpacity(), 215);
    s.h().advance(0.1);
    EXPECT_EQ(t->getImageSprite()->getOpacity(), 255);
}

TEST_F(TileOnStage, NumberTints) {
    TrelvoTile* t = tile("3");
    t->setActive(true);
    EXPECT_EQ(t->getValueLabel()->getColor(), kGrey);
    t->setActiveWitAnimated(false);
    // Part-way through the tint, so the colour must be neither end value. At 0.16 s it has
    // arrived, which is why the 0.2 s waits below are long enough.
    s.h().advance(0.07);
    const engine::Color3B mid = t->getValueLabel()->getColor();
    EXPECT_NE(mid, kGrey);
    EXPECT_NE(mid, kWhite);
    s.h().advance(0.09);
    EXPECT_EQ(t->getValueLabel()->getColor(), kWhite);

    TrelvoTile* dark = tile("b3");
    dark->setActive(true);
    EXPECT_EQ(dark->getValueLabel()->getColor(), kWhite);
    // Being active does not grey the number of a dark tile, whether set at once or animated.
    dark->setActiveWitAnimated(true);
    s.h().advance(0.2);
    EXPECT_EQ(dark->getValueLabel()->getColor(), kWhite);

    TrelvoTile* highest = tile("3");
    // Sets the flag alone, leaving the picture as it was, to show that highest outranks active
    // when the tint is chosen. Clearing it has no effect on the colour until the tint is applied
    // again.
    highest->highest = true;
    highest->setActiveWitAnimated(true);
    s.h().advance(0.2);
    EXPECT_EQ(highest->getValueLabel()->getColor(), kWhite);
    highest->highest = false;
    highest->setActiveWitAnimated(true);
    s.h().advance(0.2);
    EXPECT_EQ(highest->getValueLabel()->getColor(), kGrey);
    highest->setAsActiveAndHighest();
    // No time passes before this check, so the white has to be set at once.
    EXPECT_EQ(highest->getValueLabel()->getColor(), kWhite);

    TrelvoTile* gold = tile("3");
    gold->setActive(true);
    gold->setAsBrick(true);
    s.h().advance(0.2);
    EXPECT_EQ(gold->getValueLabel()->getColor(), kWhite);
}

TEST_F(TileOnStage, DecreaseLandsAfterItsBounce) {
    TrelvoTile* t = tile("5");
    int calls = 0;
    t->setValueChangedCallback([&] { ++calls; });
    t->decreaseAnimatedValueTo(4);
    EXPECT_EQ(t->getPendingValue(), "4");
    // Small frames bracket the landing: the old value still stands after 0.12 s and the new one is
    // in place by 0.15 s. One long advance could not show the delay.
    for (int i = 0; i < 12; ++i) s.h().frame(0.01);
    EXPECT_EQ(t->getValueInt(), 5);
    for (int i = 0; i < 3; ++i) s.h().frame(0.01);
    EXPECT_EQ(t->getValueInt(), 4);
    EXPECT_EQ(calls, 1);
    // A dark change keeps the tile dark and tells nobody.
    t->setBlackValueTo(7);
    s.h().advance(0.3);
    EXPECT_EQ(t->getValueString(), "b7");
    EXPECT_TRUE(t->isBlack());
    EXPECT_EQ(calls, 1);
    // The animation has to leave the label opaque and at full size, or the next value would be
    // drawn faded or scaled.
    EXPECT_EQ(t->getValueLabel()->getOpacity(), 255);
    EXPECT_NEAR(t->getValueLabel()->getScale(), 1.0f, 1e-5);
}

TEST_F(TileOnStage, OverlappingChangesSettleOnTheLatestValue) {
    TrelvoTile* t = tile("5");
    std::vector<int> seen;
    t->setValueChangedCallback([&] { seen.push_back(t->getValueInt()); });
    t->decreaseAnimatedValueTo(4);  // lands at 0.13 s
    s.h().advance(0.05);
    t->increaseAnimatedValueTo(6);  // lands 0.075 s later, before the first
    // The settled value names the latest target at once, while both changes are still in flight.
    EXPECT_EQ(t->getSettledValueInt(), 6);
    s.h().advance(0.5);
    // The increase lands at 0.05 + 0.075 = 0.125 s and the decrease at 0.13 s. Both landings
    // notify, but the older one must not bring back its 4, so the callback reads 6 twice.
    EXPECT_EQ(seen, (std::vector<int>{6, 6}));
    EXPECT_EQ(t->getValueInt(), 6);
    EXPECT_FALSE(t->hasValueChangeInFlight());
}

TEST_F(TileOnStage, NumberShrinksWhenTallerThanTheTile) {
    if (!boardtest::fontAvailable()) GTEST_SKIP() << "fonts/hamburg-demibold.ttf is not in the resources yet";
    TrelvoTile* big = TrelvoTile::createWithRect(engine::Rect(0, 0, 400, 400));
    s.scene()->addChild(big);
    big->setValue("3");
    const int normal = big->getValueLabel()->getFontSize();
    // The normal size is rounded to the nearest whole number, while the smaller size below is cut
    // down: 110.6 would give 111, but 80.6 would give 80.
    EXPECT_EQ(normal, static_cast<int>(std::lround(MRSpaceDirector::getInstance()->getScaledFontSize(110))));
    TrelvoTile* small = TrelvoTile::createWithRect(engine::Rect(0, 0, 20, 20));
    s.scene()->addChild(small);
    small->setValue("3");
    EXPECT_EQ(small->getValueLabel()->getFontSize(),
              static_cast<int>(std::trunc(MRSpaceDirector::getInstance()->getScaledFontSize(80))));
    EXPECT_EQ(small->getValueLabel()->getFontFile(), "fonts/hamburg-demibold.ttf");
}

}  // namespace
