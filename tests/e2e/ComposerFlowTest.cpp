// The level composer as a designer uses it: quenbo --composer, headless, on
// a fresh settings file; a classic and a gold level composed and saved,
// imported and verified by levelkit, played from their lists to their wins,
// the classic one deleted. Taps are measured on the composer's own screens.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "Composer/LevelComposeMode2Page.h"
#include "Composer/LevelComposePage.h"
#include "Composer/LevelComposePlayPage.h"
#include "Composer/LevelComposedModeSelect.h"
#include "Composer/LevelsComposedMode2Page.h"
#include "Composer/LevelsComposedPage.h"
#include "Data/LevelComposeData.h"
#include "E2eSupport.h"
#include "ShotProbes.h"
#include "backends/sdl/SdlBackend.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"

namespace fs = std::filesystem;
using namespace e2e;
using gamepoints::Point;

namespace {

// The same frame as the "540x960" given to the binary in composer(). The points are measured in
// one and tapped in the other, so the two have to change together.
constexpr float kW = 540, kH = 960;

// Window points of everything the scripts tap, filled in by measure().
struct ComposerPoints {
    Point compose, classicMode, goldMode;
    Point new3, new4, deleteButton, firstCell;
    Point plus, next, save;
    Point classicCenter;         // 3 x 3 editor: the centre tile
    Point darkPaint, deadPaint;  // gold palette
    Point goldTop1, goldCorner;  // 4 x 4 board: row 3 column 1, row 0 column 3
};

// The screens built in-process at the binary's frame, as the composer stacks them.
ComposerPoints measure() {
    using namespace engine;
    ComposerPoints p;
    // Reset before the harness and again after it, so that neither earlier tests nor these screens
    // leave state behind. The inner block makes sure the harness is gone before the second reset.
    gamepoints::resetGameSingletons();
    {
        engine::testing::Harness h({.frame = {kW, kH}});
        auto space = MRSpaceDirector::getInstance();
        Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        // Set before the menu is built, since the Compose button measured next belongs to the menu
        // only with the composer on.
        GameConfig::get().composerEnabled = true;
        auto at = [](const Node* n) { return gamepoints::windowPoint(n, kH); };
        // The page is the first child of its scene. The casts below are unchecked, so each has to
        // name the page that was run just before it.
        auto top = [] { return Director::getInstance()->getRunningScene()->getChildren().at(0); };

        h.runScene(MainMenuPage::createScene());
        p.compose = at(static_cast<MainMenuPage*>(top())->getHeader()->getComposerButton());
        h.runScene(LevelComposedModeSelect::createScene());
        // Tag 1 marks the classic button, and any other MRButton here is taken for the gold one.
        // Children that are not buttons are passed over by the dynamic_cast.
        for (Node* c : static_cast<LevelComposedModeSelect*>(top())->getCenterView()->getChildren())
            if (auto* b = dynamic_cast<MRButton*>(c)) (b->getTag() == 1 ? p.classicMode : p.goldMode) = at(b);

        // One stored level, so that the list has a first cell to measure. It has to be in the
        // store before the page is created.
        Settings::getInstance()->setStringForKey(LevelComposeData::kClassicKey,
                                                 R"({"contents":[1,1,1,1,1,1,1,1,2]})");
        h.runScene(LevelsComposedPage::createScene());
        auto* list = static_cast<LevelsComposedPage*>(top());
        p.new3 = at(list->getNewLevelButton());
        p.new4 = at(list->getNewLevelButton4());
        p.deleteButton = at(list->getDeleteLevelButton());
        if (Node* cell = gamepoints::findLevelCell(top(), 0)) p.firstCell = at(cell);

        // The argument picks the board size: 0 gives the 3 x 3 board, whose centre is row 1,
        // column 1, and 1 gives the 4 x 4 board used for gold below.
        h.runScene(LevelComposePage::createSceneWithNumOfRowsAndColumns(0));
        auto* editor = static_cast<LevelComposePage*>(top());
        p.plus = at(editor->getPlusButton());
        p.next = at(editor->getNextButton());
        p.classicCenter = at(editor->getGameBoard()->getTileAt(tilePosition(1, 1)));

        h.runScene(LevelComposeMode2Page::createSceneWithNumOfRowsAndColumns(1));
        auto* gold = static_cast<LevelComposeMode2Page*>(top());
        p.darkPaint = at(gold->getTileSelectBoard()->getTileAt(tilePosition(0, 1)));
        p.deadPaint = at(gold->getTileSelectBoard()->getTileAt(tilePosition(0, 2)));
        p.goldTop1 = at(gold->getGameBoard()->getTileAt(tilePosition(3, 1)));
        p.goldCorner = at(gold->getGameBoard()->getTileAt(tilePosition(0, 3)));

        // Any level will do to open the play page, and the first template is at hand. What counts
        // is the button in the undo button's place, which the script taps to save.
        LevelsDataModel templates(DATA_SOURCE_FILE, "composeTemp.json");
        templates.loadData();
        h.runScene(LevelComposePlayPage::createSceneWithLevelData(templates.getLevelDataAtIndex(0)));
        p.save =
            at(static_cast<LevelComposePlayPage*>(top())->getCenterView()->getTopView()->getUndoButton());
    }
    // Comes after the block, when the harness and its screens have been destroyed.
    gamepoints::resetGameSingletons();
    return p;
}

// Measured at the first call and kept for the later ones. That first call resets the game's
// singletons, so it must not come while another harness is in use.
const ComposerPoints& C() {
    static const ComposerPoints p = measure();
    return p;
}
// The points of the ordinary game screens at the same frame, used for the swipes and for the win
// alert's Menu button.
const gamepoints::GamePoints& G() {
    static const gamepoints::GamePoints p = gamepoints::measure({kW, kH});
    return p;
}

// Two script lines, the tap and a pause for the screen to react. A wait of 0.5 is written as "wait
// 0.500000", the way std::to_string prints it.
std::string tap(const Point& p, double wait = 0.3) {
    return "tap " + p.str() + "\nwait " + std::to_string(wait) + "\n";
}
// One call may hold several moves, such as "RDL"; the pause after them lets the last one finish
// before the next command.
std::string swipes(const std::string& moves) { return gamepoints::swipesFor(moves, G()) + "wait 0.4\n"; }

// "--composer" has to stay the first argument, because the test without the option removes the
// first one. The seed is fixed so that runs can be repeated.
std::vector<std::string> composer(const fs::path& dir, const fs::path& settings, const fs::path& script) {
    return {"--composer", "--headless",   "--size",          "540x960", "--seed",
            "3",          "--settings",   settings.string(), "--shots", (dir / "shots").string(),
            "--script",   script.string()};
}

// The result of the parse is not looked at here, so the callers check IsObject() before they ask
// for a member.
rapidjson::Document readJson(const std::string& text) {
    rapidjson::Document doc;
    json::parse(text, doc);
    return doc;
}
// "<absent>" keeps a key that was never written apart from one that holds an empty text. The tests
// need both: a deleted list reads as "", progress that was never saved as "<absent>".
std::string stringKey(const fs::path& settings, const char* key) {
    rapidjson::Document d = readJson(slurp(settings));
    return d.IsObject() && d.HasMember(key) && d[key].IsString() ? d[key].GetString() : "<absent>";
}
// Answers -1 when the key is missing or is not an int, which no counter expected here can be.
int intKey(const fs::path& settings, const char* key) {
    rapidjson::Document d = readJson(slurp(settings));
    return d.IsObject() && d.HasMember(key) && d[key].IsInt() ? d[key].GetInt() : -1;
}

// Exit status of levelkit with the arguments; its output goes to log.
int levelkit(const std::string& args, const fs::path& log) {
    const std::string binary = std::string(QUENBO_BINARY_DIR) + "/tools/levelkit/levelkit";
    // std::system() returns a wait status and not the exit code, so it is unpacked below; -1
    // stands for a command that did not exit normally. "2>&1" comes after the file, so errors land
    // in the log as well.
    const int status = std::system((binary + " " + args + " >" + log.string() + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A composed list drawn in-process with the given settings, at rest.
std::vector<engine::Color4B> probeList(const std::string& settingsJson, bool gold,
                                       const std::vector<Point>& at) {
    gamepoints::resetGameSingletons();
    std::vector<engine::Color4B> out;
    {
        const fs::path file = outDir("composer-reference") / "settings.json";
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before the harness opens it.
        std::ofstream(file) << settingsJson;
        engine::testing::Harness h({.frame = {kW, kH}, .settingsFile = file.string(), .pixels = true});
        auto space = MRSpaceDirector::getInstance();
        engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        engine::Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        GameConfig::get().composerEnabled = true;
        h.runScene(gold ? LevelsComposedMode2Page::createScene() : LevelsComposedPage::createScene());
        // One second of game time, so that the screen has come to rest before its pixels are read.
        h.advance(1.0);
        // Has to happen inside the block, while the harness still holds the drawn frame.
        out = readProbes(at);
    }
    gamepoints::resetGameSingletons();
    return out;
}
// The settings text of one store key, for the reference screens.
std::string settingsWith(const char* key, const std::string& value) {
    rapidjson::Document d(rapidjson::kObjectType);
    // StringRef() does not copy the key, so the key must outlive the document; the value is copied
    // into its allocator. The value is JSON itself and is stored as a string, so the writer
    // escapes its quotes.
    d.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), d.GetAllocator()),
                d.GetAllocator());
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    d.Accept(w);
    return b.GetString();
}

// Three steps back from all 1s on 3 x 3 (right, up, left): forward R D L.
const char* kClassicRecord =
    R"({"number------------------":1,"contents":[1,1,0,1,0,0,1,1,1],"initialSelected":{"x":1,"y":0}})";
// 4 x 4, a dark tile above the start and a dead corner, two steps back
// (up into the dark tile, right): forward U R.
const char* kGoldRecord =
    R"({"contents":[1,"b2",0,1,1,1,1,1,1,1,1,1,1,1,1,"d1"],"initialSelected":{"x":1,"y":1}})";

TEST(ComposerFlow, ComposeImportPlayAndDelete) {
    const fs::path dir = outDir("composer");
    const fs::path settings = dir / "settings.json";
    // Measured before the binary is started, since the script is made of these points.
    const auto& c = C();

    // 1. Both levels composed and saved.
    const fs::path script1 = writeScript(
        dir, "wait 0.5\nshot menu\n" + tap(c.compose) + tap(c.classicMode) + "shot list_empty\n" +
                 tap(c.new3) + tap(c.plus, 0.1) + tap(c.classicCenter, 0.1) + "shot editor_classic\n" +
                 tap(c.next) + swipes("R") + swipes("U") + swipes("L") + "shot test_play_classic\n" +
                 tap(c.save, 0.5) + "shot list_classic\nback\nwait 0.3\n" + tap(c.goldMode) + tap(c.new4) +
                 tap(c.plus, 0.1) + tap(c.darkPaint, 0.1) + tap(c.goldTop1, 0.1) + tap(c.deadPaint, 0.1) +
                 tap(c.goldCorner, 0.1) + "shot editor_gold\n" + tap(c.next) + swipes("U") + swipes("R") +
                 "shot test_play_gold\n" + tap(c.save, 0.5) + "shot list_gold\n");
    // The exit status is asserted: the settings and the shots read below are only there after a
    // complete run.
    RunResult run = runQuenbo(composer(dir, settings, script1), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    // The contents run row by row from the top. Going back from the centre (index 4) right to 5,
    // up to 2 and left to 1 takes one from each tile that is left, so 4, 5 and 2 are 0. The start
    // is then column 1, row 0.
    EXPECT_EQ(stringKey(settings, SettingsKeys::composedLevels.name), kClassicRecord);
    // The rows of the record count from the top and those of the board from the bottom: the tile
    // painted dark at board row 3, column 1 is index 1 here, and the dead one at board row 0,
    // column 3 is index 15.
    EXPECT_EQ(stringKey(settings, SettingsKeys::composedLevelsMode2.name), kGoldRecord);

    const auto grid = probeGrid(kW, kH);
    const auto emptyList = probeList("{}", false, grid);
    // The references are drawn from the expected records and not from the file the binary wrote,
    // so a wrong save cannot agree with itself.
    const auto classicList =
        probeList(settingsWith(SettingsKeys::composedLevels.name, kClassicRecord), false, grid);
    const auto goldList =
        probeList(settingsWith(SettingsKeys::composedLevelsMode2.name, kGoldRecord), true, grid);
    EXPECT_LE(differing(probeShot(dir / "shots" / "list_empty.png", {kW, kH}, grid), emptyList), 3);
    EXPECT_LE(differing(probeShot(dir / "shots" / "list_classic.png", {kW, kH}, grid), classicList), 3);
    EXPECT_LE(differing(probeShot(dir / "shots" / "list_gold.png", {kW, kH}, grid), goldList), 3);
    // Guards the comparisons above: if no probe fell on the listed level, they would pass with an
    // empty list too.
    EXPECT_GT(differing(emptyList, classicList), 0) << "the probes must tell a listed level from none";

    // 2. levelkit turns them into level files that verify.
    const fs::path classicOut = dir / "composed.json", goldOut = dir / "composed_mode2.json";
    // Both imports read the same settings file, which holds both lists. The calls differ only in
    // the output name, so that name decides which list is written.
    EXPECT_EQ(levelkit("import " + settings.string() + " --out " + classicOut.string(), dir / "import.txt"),
              0)
        << slurp(dir / "import.txt");
    EXPECT_EQ(levelkit("import " + settings.string() + " --out " + goldOut.string(), dir / "import2.txt"), 0)
        << slurp(dir / "import2.txt");
    EXPECT_EQ(levelkit("verify " + classicOut.string() + " " + goldOut.string(), dir / "verify.txt"), 0)
        << slurp(dir / "verify.txt");
    // The solution is the way back replayed in reverse: right, up, left turns into R, D, L, and
    // its three moves are the par.
    EXPECT_NE(slurp(classicOut).find(R"("par":3,"solution":"RDL")"), std::string::npos) << slurp(classicOut);
    EXPECT_NE(slurp(goldOut).find(R"("par":2,"solution":"UR")"), std::string::npos) << slurp(goldOut);

    // 3. Each played from its list to its win ("Menu" leads back to the
    // mode selection), then the classic one deleted.
    const std::string win = "wait 1.6\n";
    // Runs on the settings file the first script left, so both levels are in their lists. The
    // deletion comes last, as the classic level has to be played first; the delete button only
    // switches the mode, and the tap on the cell removes the level.
    const fs::path script2 = writeScript(
        dir, "wait 0.5\n" + tap(c.compose) + tap(c.classicMode) + tap(c.firstCell, 0.5) + swipes("RDL") +
                 win + "shot won_classic\n" + tap(G().winMenu, 0.5) + tap(c.goldMode) +
                 tap(c.firstCell, 0.5) + swipes("UR") + win + "shot won_gold\n" + tap(G().winMenu, 0.5) +
                 tap(c.classicMode) + tap(c.deleteButton, 0.2) + "shot delete_mode\n" + tap(c.firstCell) +
                 "shot deleted\n");
    run = runQuenbo(composer(dir, settings, script2), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    // Both wins raised their alert (the offer counter counts alerts) and
    // saved no progress.
    EXPECT_EQ(intKey(settings, SettingsKeys::offerGameCounter.name), 2);
    EXPECT_EQ(stringKey(settings, SettingsKeys::lpass.name), "<absent>");
    EXPECT_EQ(stringKey(settings, SettingsKeys::lpass_mode2.name), "<absent>");
    // The key is still there with an empty text, and the gold list checked next is untouched by
    // the deletion.
    EXPECT_EQ(stringKey(settings, SettingsKeys::composedLevels.name), "");
    EXPECT_EQ(stringKey(settings, SettingsKeys::composedLevelsMode2.name), kGoldRecord);
    // Below the header, whose title now reads "Composed Level": the grid is empty.
    std::vector<Point> below;
    // Window points grow downwards, so with a height of 960 this keeps the probes below 0.225 *
    // 960 = 216.
    for (const Point& p : grid)
        if (p.y > 0.225f * kH) below.push_back(p);
    EXPECT_LE(differing(probeShot(dir / "shots" / "deleted.png", {kW, kH}, below), probeList("{}", false, below)), 3);
    // Both shots show the same level, one while it was tested and one after it was won, so a
    // difference this large has to come from what lies over the board.
    EXPECT_GT(differing(probeShot(dir / "shots" / "won_classic.png", {kW, kH}, grid),
                        probeShot(dir / "shots" / "test_play_classic.png", {kW, kH}, grid)),
              40)
        << "the win alert covers the board";
}

TEST(ComposerFlow, WithoutTheOptionTheMenuIsThePlainOneAndTheCornerTapDoesNothing) {
    const fs::path dir = outDir("composer-off");
    const fs::path settings = dir / "settings.json";
    // The point was measured with the composer on, so the tap lands where the button would be.
    const fs::path script = writeScript(dir, "wait 0.5\n" + tap(C().compose) + "shot after\n");
    std::vector<std::string> args = composer(dir, settings, script);
    args.erase(args.begin());  // no --composer
    RunResult run = runQuenbo(args, dir);
    ASSERT_EQ(run.status, 0) << run.output;
    // Draws the main menu in-process with the composer on or off and reads its pixels at the given
    // points. The option is set before the page is created, because the page is built according to
    // it.
    auto menu = [](bool composerOn, const std::vector<Point>& at) {
        gamepoints::resetGameSingletons();
        std::vector<engine::Color4B> out;
        {
            engine::testing::Harness h({.frame = {kW, kH}, .pixels = true});
            auto space = MRSpaceDirector::getInstance();
            engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
            engine::Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
            GameConfig::get().composerEnabled = composerOn;
            h.runScene(MainMenuPage::createScene());
            h.advance(1.0);
            out = readProbes(at);
        }
        gamepoints::resetGameSingletons();
        return out;
    };
    const auto grid = probeGrid(kW, kH);
    // Still the main menu, and the plain one: the tap opened nothing.
    EXPECT_LE(differing(probeShot(dir / "shots" / "after.png", {kW, kH}, grid), menu(false, grid)), 3);
    // Left of the label, on the button's body.
    const std::vector<Point> corner{{C().compose.x - 70, C().compose.y}};
    // A single probe, so 1 means that it differs. Without this check, a grid that misses the
    // button would make the comparison above pass with the button shown.
    EXPECT_EQ(differing(menu(false, corner), menu(true, corner)), 1)
        << "the probe must see the Compose button";
    // The list was never written, so the key is missing altogether and not just empty.
    EXPECT_EQ(stringKey(settings, SettingsKeys::composedLevels.name), "<absent>");
}

}  // namespace
