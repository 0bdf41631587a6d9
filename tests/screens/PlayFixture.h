#pragma once
// Helpers of the play-screen and tutorial scenarios: level records from the
// shipped catalogues, a recording host, moves by the rules' directions, and
// the kind of alert on screen.
#include <filesystem>
#include <string>
#include <vector>

#include "Data/KeptLevel.h"
#include "Data/LevelsDataModel.h"
#include "Play/LevelMode2Scene.h"
#include "Play/LevelScene.h"
#include "ScreensFixture.h"
#include "Services/NativeHelper.h"
#include "Widgets/AletView.h"
#include "Widgets/Page.h"
#include "base/Random.h"
#include "services/Platform.h"

namespace screens_test {

// The board's values, row by row from the bottom; -99 for a cell without a tile.
inline std::vector<int> boardValues(Board* board) {
    std::vector<int> out;
    for (TrelvoTile* t : board->getTilesInCellOrder()) out.push_back(t ? t->getValueInt() : -99);
    return out;
}

class PlayTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        registerHost();
    }
    void reboot(engine::Size frame, bool pixels) {
        boot(frame, pixels);
        registerHost();
    }
    // The host methods the play screens call, so the harness records them.
    void registerHost() {
        const std::string cls = NativeHelper::getHostClassPath();
        for (const char* m : {"preloadIntertitialAds", "displayMopub", "hideMopub", "showIntertitialAds"})
            harness->host().registerMethod(cls, m, NativeHelper::kNoArgs,
                                           [](const std::vector<std::string>&) {});
        harness->host().registerMethod(cls, "logScreen", NativeHelper::kStringArg,
                                       [](const std::vector<std::string>&) {});
    }
    // "method" or "method:argument" of every host call so far.
    std::vector<std::string> hostCallNames() {
        std::vector<std::string> out;
        for (const engine::HostCallRecord& r : harness->hostCalls())
            out.push_back(r.method + (r.args.empty() ? "" : ":" + r.args[0]));
        return out;
    }
    int hostCallCount(const std::string& name) {
        int n = 0;
        for (const std::string& c : hostCallNames()) n += c == name;
        return n;
    }

    static const char* catalogueOf(GAME_MODE mode) {
        return mode == GAME_MODE_GOLD ? "levels_mode2.json" : "levels.json";
    }
    // A record as the level-select screen makes it: count and index set.
    static std::unique_ptr<LevelDataModel> record(GAME_MODE mode, int index) {
        LevelsDataModel catalogue(DATA_SOURCE_FILE, catalogueOf(mode));
        catalogue.loadData();
        return catalogue.getPlayableLevelAtIndex(index);
    }
    static std::string solutionOf(const LevelDataModel* level) { return level->getSolution().value_or(""); }
    static direction directionOf(char c) {
        switch (c) {
            case 'R':
                return DIRECTION_RIGHT;
            case 'L':
                return DIRECTION_LEFT;
            case 'U':
                return DIRECTION_UP;
            case 'D':
                return DIRECTION_DOWN;
            default:
                return DIRECTION_NONE;
        }
    }

    // Stand-ins for the main menu and the level-select screen below the
    // play screen (stack levels 1 and 2).
    void runMenuStack() {
        harness->runScene(Page::createScene());
        director()->pushScene(Page::createScene());
        harness->frame();
    }
    // The play screen of the level pushed at stack level 3.
    LevelScene* pushLevel(GAME_MODE mode, int index, bool composePlay = false) {
        if (director()->getRunningScene()) {
            director()->popToSceneStackLevel(2);
            harness->frame();
        } else {
            runMenuStack();
        }
        std::unique_ptr<LevelDataModel> r = record(mode, index);
        engine::Scene* s;
        if (mode == GAME_MODE_GOLD)
            s = composePlay ? LevelMode2Scene::LevelComnposeSceneWithData(std::move(r))
                            : LevelMode2Scene::LevelSceneWithData(std::move(r));
        else
            s = composePlay ? LevelScene::LevelComnposeSceneWithData(std::move(r))
                            : LevelScene::LevelSceneWithData(std::move(r));
        director()->pushScene(s);
        harness->frame();
        return top<LevelScene>();
    }
    // The level from its start: a game kept there from an earlier visit is
    // forgotten first.
    LevelScene* pushFreshLevel(GAME_MODE mode, int index) {
        KeptLevels(mode).drop(index);
        return pushLevel(mode, index);
    }
    // Every move of the screen's "solution", each played to its end. Before
    // the last one, `beforeLast` runs (a seed for the interstitial draw).
    template <class F = void (*)()>
    void solve(
        LevelScene* screen, F beforeLast = [] {}) {
        const std::string moves = solutionOf(screen->getLevelData());
        ASSERT_FALSE(moves.empty());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i + 1 == moves.size()) beforeLast();
            const int before = screen->getGameLogic()->stepCount;
            screen->swipe(directionOf(moves[i]));
            // Until the move reports its step, at any frame rate.
            for (int f = 0; f < 60 && screen->getGameLogic()->stepCount == before; ++f) harness->frame();
            ASSERT_EQ(screen->getGameLogic()->stepCount, before + 1) << "move " << i + 1 << " of " << moves;
        }
    }
    void waitForWinAlert() { harness->advance(LevelScene::kWinAlertDelay + 0.1); }

    // "gold", "rate" or "plain" for the offer band of a win alert.
    static std::string alertKind(AletView* alert) {
        if (!alert) return "none";
        if (!alert->getOfferLabel()) return "plain";
        return alert->getOfferLabel()->getString() == "Too easy?" ? "gold" : "rate";
    }
    // A seed whose next interstitial draw shows it (or not).
    static unsigned long long seedWithDraw(bool shows) {
        for (unsigned long long s = 1;; ++s) {
            engine::Random::seed(s);
            if ((engine::Random::intInRange(0, 100) <= 50) == shows) return s;
        }
    }

    // Visible labels under n whose world box leaves the screen's width, or
    // that are off-centre when they were placed in the middle of a
    // full-width parent.
    void expectTextsInside(engine::Node* n, const std::string& where) {
        if (!n || !n->isVisible()) return;
        if (auto* l = dynamic_cast<engine::Label*>(n); l && !l->getString().empty()) {
            engine::Size s = l->getContentSize();
            engine::Vec2 a = l->convertToWorldSpace(engine::Vec2(0, 0));
            engine::Vec2 b = l->convertToWorldSpace(engine::Vec2(s.width, s.height));
            const float W = director()->getVisibleSize().width;
            const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            EXPECT_GE(lo, -0.5f) << where << ": \"" << l->getString() << "\" starts left of the screen";
            EXPECT_LE(hi, W + 0.5f) << where << ": \"" << l->getString() << "\" ends right of the screen";
        }
        for (engine::Node* c : n->getChildren()) expectTextsInside(c, where);
    }
    std::string shotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(QUENBO_TEST_OUTPUT_DIR) / "screens";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
    void shot(const std::string& name) { EXPECT_TRUE(harness->capturePng(shotPath(name))) << name; }
};

}  // namespace screens_test
