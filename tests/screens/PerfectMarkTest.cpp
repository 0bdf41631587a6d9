// Perfect levels on the level grid, and a player's settings file from
// before perfect wins were kept.
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../common/GameInstall.h"
#include "MenusFixture.h"
#include "Play/LevelScene.h"
#include "record/SettingsKeys.h"
#include "testing/TempDir.h"

using namespace engine;

namespace {

struct GridCase {
    const char* name;
    bool gold;
    const char* passKey;
    const char* perfectKey;
};

class PerfectMarkTest : public menus_test::MenusTest, public ::testing::WithParamInterface<GridCase> {
protected:
    LevelsPage* open() { return GetParam().gold ? openLevels<LevelsMode2Page>() : openLevels<LevelsPage>(); }
    static LevelsTile* tileOf(LevelsPage* page, int slot) {
        MRButton* b = levelButton(page, slot);
        return b ? dynamic_cast<LevelsTile*>(b->getParent()) : nullptr;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_P(PerfectMarkTest, OnlyPassedLevelsWonInParCarryTheStar) {
    passFirst(GetParam().passKey, 5);
    // 7 is not passed: a stray perfect entry never marks a locked cell.
    settings()->setStringForKey(GetParam().perfectKey, "1,3,7");
    LevelsPage* page = open();
    for (int slot = 1; slot <= 16; ++slot) {
        LevelsTile* tile = tileOf(page, slot);
        ASSERT_NE(tile, nullptr) << slot;
        const bool starred = slot == 2 || slot == 4;
        EXPECT_EQ(tile->isPerfect(), starred) << "slot " << slot;
        EXPECT_EQ(tile->isUnlocked(), slot <= 5) << "slot " << slot;
        if (starred) {
            // Inside its cell, in the top half: it never hides the number.
            const Rect star = worldRect(tile->getPerfectMark());
            const Rect cell = worldRect(tile);
            EXPECT_TRUE(cell.containsPoint(Vec2(star.getMidX(), star.getMidY())));
            EXPECT_GT(star.getMidY(), cell.getMidY());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, PerfectMarkTest,
    ::testing::Values(GridCase{"classic", false, SettingsKeys::lpass.name, SettingsKeys::lpar.name},
                      GridCase{"gold", true, SettingsKeys::lpass_mode2.name, SettingsKeys::lpar_mode2.name}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsFromBefore : public menus_test::MenusTest {};

TEST_F(SettingsFromBefore, LoadUnchangedAndAPerfectWinOnlyAddsItsKey) {
    engine::testing::TempDir dir("quenbo-before");
    const std::string path = dir.path() + "/settings.json";
    const std::string before = R"({
    "lpass": "0,1,2",
    "lpass_mode2": "0",
    "tutorial": true,
    "tutorialMode2": true,
    "hardModeDidPlayed": true,
    "numOfPassedLevelsKey": 3,
    "offerGameCounter": 3,
    "composedLevels": "[]"
})";
    std::ofstream(path) << before;
    harness.reset();
    screens_test::resetGameSingletons();
    harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessConfig{.settingsFile = path});
    installScreens();
    applySizeClass();

    LevelsPage* page = openLevels<LevelsPage>();
    for (int slot = 1; slot <= 4; ++slot) {
        MRButton* b = levelButton(page, slot);
        ASSERT_NE(b, nullptr);
        auto* tile = dynamic_cast<LevelsTile*>(b->getParent());
        EXPECT_EQ(tile->isUnlocked(), slot <= 3) << slot;
        EXPECT_FALSE(tile->isPerfect()) << slot;
    }
    harness->frames(3);
    EXPECT_EQ(readFile(path), before) << "looking rewrote the file";

    // The fourth level, won in its par.
    tapNode(levelButton(page, 4));
    harness->frames(2);
    auto* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    for (char c : screen->getLevelData()->getSolution().value_or("")) {
        const int steps = screen->getGameLogic()->stepCount;
        screen->swipe(c == 'R' ? DIRECTION_RIGHT : c == 'L' ? DIRECTION_LEFT : c == 'U' ? DIRECTION_UP : DIRECTION_DOWN);
        for (int f = 0; f < 60 && screen->getGameLogic()->stepCount == steps; ++f) harness->frame();
    }
    ASSERT_TRUE(screen->getWonPerfectly());
    rapidjson::Document was, now;
    was.Parse(before.c_str());
    const std::string after = readFile(path);
    now.Parse(after.c_str());
    ASSERT_TRUE(now.IsObject()) << after;
    EXPECT_STREQ(now[SettingsKeys::lpar.name].GetString(), "3");
    EXPECT_STREQ(now[SettingsKeys::lpass.name].GetString(), "0,1,2,3");
    for (const char* kept :
         {SettingsKeys::lpass_mode2.name, SettingsKeys::tutorial.name, SettingsKeys::tutorialMode2.name,
          SettingsKeys::hardModeDidPlayed.name, SettingsKeys::composedLevels.name})
        EXPECT_TRUE(now.HasMember(kept) && now[kept] == was[kept]) << kept;
}

class PerfectMarkPicture : public menus_test::MenusTest, public ::testing::WithParamInterface<Size> {};

TEST_P(PerfectMarkPicture, StarsOnTheGrid) {
    const std::string size = menus_test::frameName(::testing::TestParamInfo<Size>(GetParam(), 0));
    bootForPixels(GetParam());
    passFirst(SettingsKeys::lpass.name, 6);
    settings()->setStringForKey(SettingsKeys::lpar, "0,2,5");
    passFirst(SettingsKeys::lpass_mode2.name, 6);
    settings()->setStringForKey(SettingsKeys::lpar_mode2, "1,4");
    // The star's middle against the same point of a passed cell without one.
    auto probe = [this](LevelsPage* page, int starred, int plain) {
        auto* withStar = dynamic_cast<LevelsTile*>(levelButton(page, starred)->getParent());
        auto* without = dynamic_cast<LevelsTile*>(levelButton(page, plain)->getParent());
        ASSERT_TRUE(withStar && without && withStar->isPerfect() && !without->isPerfect());
        const Rect star = worldRect(withStar->getPerfectMark());
        const Vec2 at(star.getMidX(), star.getMidY());
        const Vec2 same = at - worldRect(withStar).origin + worldRect(without).origin;
        const Color4B a = pixel(at), b = pixel(same);
        const int diff = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        EXPECT_GT(diff, 60) << "the star does not stand out of its cell";
    };
    probe(openLevels<LevelsPage>(), 1, 2);
    shot("perfect_grid_" + size);
    probe(openLevels<LevelsMode2Page>(), 2, 1);
    shot("perfect_grid_gold_" + size);
}

INSTANTIATE_TEST_SUITE_P(Frames, PerfectMarkPicture,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(540, 1200), Size(768, 1024)),
                         menus_test::frameName);
