// Every screen and alert a player can reach, drawn at a phone size, a large
// phone and a 4:3 tablet, written to the test output folder for a person to
// look at. Each shot is also checked for the basics: the frame is drawn
// edge to edge and the screen is not one flat colour; and every text on it
// is tall enough and stands out (figures in texts.txt beside the shots).
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Composer/LevelComposePage.h"
#include "Composer/LevelsComposedPage.h"
#include "Menus/DailyPage.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Menus/MainMenuPage.h"
#include "Menus/ReceivedLevel.h"
#include "Play/LevelMode2Scene.h"
#include "Play/LevelScene.h"
#include "Play/RulesPage.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "ReadableText.h"
#include "ScreensFixture.h"
#include "Services/SharedData.h"
#include "backends/sdl/SdlBackend.h"
#include "code/LevelCode.h"
#include "generator/Daily.h"
#include "record/SettingsKeys.h"
#include "services/Background.h"

using namespace engine;
using screens_test::ScreensTest;

namespace fs = std::filesystem;

namespace {

struct Frame {
    const char* name;
    float w, h;
};
const Frame kFrames[] = {{"phone_540x960", 540, 960}, {"phone_1080x1920", 1080, 1920}, {"tablet_768x1024", 768, 1024}};

class Screenshots : public ScreensTest, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override {
        const Frame& f = GetParam();
        boot({f.w, f.h}, true);
        folder = fs::path(QUENBO_TEST_OUTPUT_DIR) / "screens" / f.name;
        fs::create_directories(folder);
        report.open(folder / "texts.txt");
    }

    std::unique_ptr<LevelDataModel> record(const char* file, int index) {
        LevelsDataModel levels(DATA_SOURCE_FILE, file);
        levels.loadData();
        return levels.getPlayableLevelAtIndex(index);
    }

    // Lets animations settle, writes the shot and checks it is a drawn screen.
    void shot(const std::string& name, double settle = 1.5) {
        // Long frames (the engine's largest step): the same end state, a
        // third of the software-drawn frames.
        for (double t = 0; t < settle; t += Director::kMaxDt) harness->frame(Director::kMaxDt);
        const fs::path png = folder / (name + ".png");
        ASSERT_TRUE(harness->capturePng(png.string())) << name;
        auto* r = dynamic_cast<sdl::SdlRenderer*>(director()->getRenderer());
        ASSERT_NE(r, nullptr);
        std::set<unsigned> colours;
        const int W = r->pixelsWide(), H = r->pixelsHigh();
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 9; ++i) {
                Color4B c = r->readPixel((i * W) / 9 + W / 18, (j * H) / 16 + H / 32);
                colours.insert((c.r << 16) | (c.g << 8) | c.b);
            }
        EXPECT_GE(colours.size(), 3u) << name << " looks empty";
        screens_test::expectReadable(name, &report);
        shots.push_back(name);
    }

    void winAlertWith(const std::string& name, const std::function<void()> &setKeys, bool gold) {
        setKeys();
        harness->runScene(gold ? LevelMode2Scene::LevelSceneWithData(record("levels_mode2.json", 20))
                               : LevelScene::LevelSceneWithData(record("levels.json", 40)));
        auto* screen = top<LevelScene>();
        ASSERT_NE(screen, nullptr);
        screen->showDidWihAlert();
        shot(name, 2.0);
    }

    fs::path folder;
    std::ofstream report;
    std::vector<std::string> shots;
};

TEST_P(Screenshots, EveryScreenAndAlert) {
    harness->runScene(MainMenuPage::createScene());
    shot("main_menu");

    // Tutorials, each guided step, then their alerts.
    const char* classicMoves[] = {"RR", "RDLU"};
    for (int n = 0; n < 2; ++n) {
        harness->runScene(TutorialPage::createTutorial(n));
        shot("classic_tutorial_" + std::to_string(n + 1));
        for (char m : std::string(classicMoves[n])) {
            swipeDir(m == 'R' ? DIRECTION_RIGHT : m == 'L' ? DIRECTION_LEFT : m == 'U' ? DIRECTION_UP : DIRECTION_DOWN);
            harness->advance(0.3);
        }
        shot(n == 0 ? "alert_well_done" : "alert_tutorial_completed", 2.0);
    }
    const char* goldMoves[] = {"RR", "RRDD", "URR"};
    for (int n = 0; n < 3; ++n) {
        harness->runScene(TutorialMode2Page::createTutorial(n));
        shot("gold_tutorial_" + std::to_string(n + 1));
        const std::string moves = goldMoves[n];
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const char m = moves[i];
            swipeDir(m == 'R' ? DIRECTION_RIGHT : m == 'L' ? DIRECTION_LEFT : m == 'U' ? DIRECTION_UP : DIRECTION_DOWN);
            harness->advance(0.3);
            if (i == 0) shot("gold_tutorial_" + std::to_string(n + 1) + "_step2", 0.2);
        }
        shot("gold_tutorial_" + std::to_string(n + 1) + "_won", 2.0);
    }

    // Level select: fresh, with progress, and its three alerts.
    harness->runScene(LevelsPage::createScene());
    shot("classic_levels_fresh");
    auto* levels = top<LevelsPage>();
    ASSERT_NE(levels, nullptr);
    levels->showLockedChapterWithNumberOfLevelsNeeded(10, 1);
    shot("alert_chapter_locked_plural", 2.0);
    harness->runScene(LevelsPage::createScene());
    top<LevelsPage>()->showLockedChapterWithNumberOfLevelsNeeded(1, 1);
    shot("alert_chapter_locked_singular", 2.0);
    harness->runScene(LevelsPage::createScene());
    top<LevelsPage>()->showLockedChapterWithNumberOfLevelsNeeded(-1, -1);
    shot("alert_new_levels_coming_soon", 2.0);
    std::string passed;
    for (int i = 0; i < 37; ++i) passed += std::to_string(i) + ",";
    settings()->setStringForKey(SettingsKeys::lpass, passed);
    settings()->setBoolForKey(SettingsKeys::tutorial, true);
    harness->runScene(LevelsPage::createScene());
    shot("classic_levels_progress");
    // The first chapter passed: its page button in the gold pager.
    std::string goldPassed;
    for (int i = 0; i < 16; ++i) goldPassed += std::to_string(i) + ",";
    settings()->setStringForKey(SettingsKeys::lpass_mode2, goldPassed + "18,21");
    harness->runScene(LevelsMode2Page::createScene());
    shot("gold_levels");

    // Play screens of each board size, paused, and every win alert.
    for (int index : {0, 60, 120}) {
        harness->runScene(LevelScene::LevelSceneWithData(record("levels.json", index)));
        shot("classic_level_" + std::to_string(index + 1));
    }
    for (int index : {40, 100, 150}) {
        harness->runScene(LevelMode2Scene::LevelSceneWithData(record("levels_mode2.json", index)));
        shot("gold_level_" + std::to_string(index + 1));
    }
    harness->backKey();
    shot("alert_paused", 0.5);

    winAlertWith("alert_level_completed", [] {}, false);
    winAlertWith("alert_gold_offer", [this] {
        // The gold screens above set it; the offer is for players who never played gold.
        settings()->setBoolForKey(SettingsKeys::hardModeDidPlayed, false);
        settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 9);
    }, false);
    winAlertWith(
        "alert_rate_offer",
        [this] {
            settings()->setBoolForKey(SettingsKeys::hardModeDidPlayed, true);
            settings()->setIntegerForKey(SettingsKeys::offerGameCounter, 19);
        },
        true);
    settings()->setIntegerForKey(SettingsKeys::offerGameCounter, 0);
    winAlertWith("alert_gold_level_completed", [] {}, true);

    // After the rest, so the shots above keep their draws.
    harness->runScene(RulesPage::createScene(GAME_MODE_CLASSIC));
    shot("rules_classic");
    harness->runScene(RulesPage::createScene(GAME_MODE_GOLD));
    shot("rules_gold");
    settings()->setIntegerForKey(SettingsKeys::chapterOpened, 4);
    harness->runScene(LevelsPage::createScene());
    shot("alert_chapter_opened", 2.0);
    // The composer's editor, for its words.
    harness->runScene(LevelComposePage::createSceneWithNumOfRowsAndColumns(0));
    shot("composer_classic", 0.5);
    harness->runScene(LevelsComposedPage::createScene());
    shot("composer_list", 0.5);
    // The day's puzzles on a fixed day with a result or two, a received
    // level's pause alert (Share level and Keep level), the menu's notice.
    SharedData::getInstance()->today = 20822;
    settings()->setStringForKey(SettingsKeys::dailyResults, "20820,c,pw,12;20821,c,pwf,9;20822,g,p,0;best,2");
    harness->runScene(DailyPage::createScene());
    shot("daily");
    harness->runScene(MainMenuPage::createScene());
    ASSERT_TRUE(openReceivedCode(puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Gold, 20822).code));
    harness->frame();
    Background::getInstance()->waitUntilIdle();
    harness->frame();
    harness->frame();
    harness->backKey();
    shot("alert_paused_received", 0.5);
    SharedData::getInstance()->menuNotice = puzzle::code::kNotALevel;
    harness->runScene(MainMenuPage::createScene());
    shot("main_menu_notice");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screenshots, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
