// The five guided tutorials: the only accepted moves, the arrows, the hints,
// the keys they set and where their alerts lead.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>

#include "../common/GameInstall.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "PlayFixture.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
#include "services/Audio.h"
#include "testing/TempDir.h"

using namespace engine;
using namespace screens_test;

namespace {

// One expected arrow, compared in full by expectArrow: the tile it belongs to, its rotation in
// degrees and the text of its label.
struct Arrow {
    tilePosition at;
    float rotation;  // right 0, down 90, left 180, up -90
    const char* text;
};

// One row of the table the tests loop over. moves and arrows must have the same length, since the
// guided test reads arrows[k] for every move k.
struct TutorialCase {
    GAME_MODE mode;
    int number;
    const char* title;
    const char* hint;
    const char* moves;          // the guided sequence, R L U D
    std::vector<Arrow> arrows;  // the one arrow shown before each move
};

// Four of the five tutorials open with this arrow: row 2, column 0, pointing right.
const Arrow kR20{{2, 0}, 0, "+1"};

// Each arrow stands one cell on from the one before, in the direction that one points, and rows
// count upwards. RDLU goes from (2,0) right to (2,1), down to (1,1), left to (1,0), then up again.
// The order of the rows matters too, because NoBricksBeforeTheFirstMove picks its case by index.
const TutorialCase kTutorials[] = {
    {GAME_MODE_CLASSIC, 0, "TUTORIAL 1/2", "All numbers must match", "RR", {kR20, {{2, 1}, 0, "+1"}}},
    {GAME_MODE_CLASSIC,
     1,
     "TUTORIAL 2/2",
     "All numbers must match",
     "RDLU",
     {kR20, {{2, 1}, 90, "+1"}, {{1, 1}, 180, "+1"}, {{1, 0}, -90, "+1"}}},
    {GAME_MODE_GOLD, 0, "TUTORIAL 1/3", "All numbers must match", "RR", {kR20, {{2, 1}, 0, "-1"}}},
    {GAME_MODE_GOLD,
     1,
     "TUTORIAL 2/3",
     "Equal light & dark tiles become gold",
     "RRDD",
     {kR20, {{2, 1}, 0, "-1"}, {{2, 2}, 90, "+1"}, {{1, 2}, 90, "-1"}}},
    {GAME_MODE_GOLD,
     2,
     "TUTORIAL 3/3",
     "You cannot pass gold tiles",
     "URR",
     {{{1, 0}, -90, "+1"}, {{2, 0}, 0, "+1"}, {{2, 1}, 0, "+1"}}},
};

// Mode and number together are unique in the table, so the screenshots of two cases never share a
// file name.
std::string nameOf(const TutorialCase& c) {
    return std::string(c.mode == GAME_MODE_GOLD ? "gold" : "classic") + "_tutorial_" +
           std::to_string(c.number);
}

class TutorialTest : public PlayTest {
protected:
    // Puts a plain page underneath first, so the stack holds two scenes while a tutorial is open
    // and one after it is left; the tests count on both numbers. The cast to TutorialPage serves
    // the gold tutorials as well.
    TutorialPage* open(const TutorialCase& c) {
        harness->runScene(Page::createScene());
        director()->pushScene(c.mode == GAME_MODE_GOLD ? TutorialMode2Page::createTutorial(c.number)
                                                       : TutorialPage::createTutorial(c.number));
        harness->frame();
        return top<TutorialPage>();
    }
    // The visible arrows on the board: sprites that carry the "+1" label.
    static std::vector<Node*> visibleArrows(Board* board) {
        std::vector<Node*> out;
        for (Node* c : board->getChildren()) {
            // Tiles are children of the board too, so they are skipped here, along with arrows
            // that are present but hidden.
            if (dynamic_cast<TrelvoTile*>(c) || !c->isVisible()) continue;
            if (dynamic_cast<Label*>(c->getChildByTag(TrelvoTile::kHintLabelTag))) out.push_back(c);
        }
        return out;
    }
    // Checks that exactly one arrow shows and that it is the very node owned by the tile at a.at.
    // The ASSERT guards shown[0], but it leaves only this helper: the calling test goes on.
    void expectArrow(TutorialPage* page, const Arrow& a) {
        Board* board = page->getGameBoard();
        std::vector<Node*> shown = visibleArrows(board);
        ASSERT_EQ(shown.size(), 1u);
        Sprite* arrow = board->getTileAt(a.at)->getTutorialArrow();
        EXPECT_EQ(shown[0], arrow) << "arrow at (" << a.at.row << ", " << a.at.column << ")";
        EXPECT_FLOAT_EQ(arrow->getRotation(), a.rotation);
        EXPECT_EQ(static_cast<Label*>(arrow->getChildByTag(TrelvoTile::kHintLabelTag))->getString(), a.text);
    }
    // Finishing the gold tutorials sets two keys, so goldDone is checked against both.
    void expectKeys(bool classicDone, bool goldDone) {
        EXPECT_EQ(settings()->getBoolForKey(SettingsKeys::tutorial), classicDone);
        EXPECT_EQ(settings()->getBoolForKey(SettingsKeys::tutorialMode2), goldDone);
        EXPECT_EQ(settings()->getBoolForKey(SettingsKeys::hardModeDidPlayed), goldDone);
    }
};

TEST_F(TutorialTest, GuidedMovesArrowsKeysAndAlert) {
    for (const TutorialCase& c : kTutorials) {
        SCOPED_TRACE(nameOf(c));
        // Every case needs settings without the tutorial keys: the classic pair ends by setting
        // one, and the gold cases after it expect it unset.
        boot();
        // With sounds off, the silence of a refused move would prove nothing and the win sound
        // below could not be found.
        AudioManager::getInstance()->setSoundsEnable(true);
        TutorialPage* page = open(c);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getHeader()->getLeftTitleLabel()->getString(), c.title);
        EXPECT_EQ(page->getCenterLabel()->getString(), c.hint);
        EXPECT_FALSE(page->getHeader()->getSoundsToggle()->isVisible());
        EXPECT_FALSE(page->getCenterView()->getTopView()->getRestartButton()->isVisible());
        EXPECT_FALSE(page->getCenterView()->getTopView()->getUndoButton()->isVisible());
        EXPECT_TRUE(page->getPageBackButton()->isVisible());
        const std::string moves = c.moves;
        // k is also the number of moves accepted so far, so stepCount must equal k before the
        // guided move and k + 1 after it.
        for (std::size_t k = 0; k < moves.size(); ++k) {
            SCOPED_TRACE("before move " + std::to_string(k + 1));
            expectArrow(page, c.arrows[k]);
            const direction asked = directionOf(moves[k]);
            // Tries the three other directions first. With right asked, left, up and down must
            // each leave the step count, the tile values and the number of sounds as they were.
            for (direction wrong : {DIRECTION_RIGHT, DIRECTION_LEFT, DIRECTION_UP, DIRECTION_DOWN}) {
                if (wrong == asked) continue;
                const std::vector<int> before = boardValues(page->getGameBoard());
                const std::size_t sounds = harness->sounds().size();
                swipeDir(wrong);
                // Longer than a move's animation, so a wrong move that did get through would show
                // in the checks below.
                harness->advance(0.25);
                EXPECT_EQ(page->getGameLogic()->stepCount, static_cast<int>(k))
                    << "wrong direction " << wrong;
                EXPECT_EQ(boardValues(page->getGameBoard()), before);
                EXPECT_EQ(harness->sounds().size(), sounds) << "a dropped move makes no sound";
            }
            // Asked again before every guided move, the winning one included, so a key set too
            // early is caught.
            expectKeys(false, false);
            swipeDir(asked);
            harness->advance(0.25);
            // Stops the test here, as the arrows and moves that follow make sense only from the
            // position this move leads to.
            ASSERT_EQ(page->getGameLogic()->stepCount, static_cast<int>(k + 1))
                << "the shipped board does not take the guided move " << moves[k];
        }
        // The win sound, and the rules busy for good (the win clears the
        // active flag, so the gold win test cannot be asked again).
        ASSERT_TRUE(harness->playedEffect("Sounds/final_sound.ogg"))
            << "the shipped board is not won by " << moves;
        EXPECT_TRUE(page->getGameLogic()->isBusy());
        EXPECT_TRUE(visibleArrows(page->getGameBoard()).empty());
        EXPECT_FALSE(page->getCenterLabel()->isVisible());
        // Numbers start at 0: the last gold tutorial is 2, the last classic one 1.
        const bool last = c.number == (c.mode == GAME_MODE_GOLD ? 2 : 1);
        // Only the last tutorial of a mode sets keys, and only those of its own mode.
        expectKeys(c.mode == GAME_MODE_CLASSIC && last, c.mode == GAME_MODE_GOLD && last);
        // Nothing to undo, save or advertise.
        EXPECT_FALSE(settings()->hasKey(SettingsKeys::lpass));
        EXPECT_FALSE(settings()->hasKey(SettingsKeys::lpass_mode2));
        EXPECT_TRUE(harness->hostCalls().empty());

        // The alert comes kAlertDelay after the win; the extra 0.05 s carries the clock past it.
        harness->advance(TutorialPage::kAlertDelay + 0.05);
        EXPECT_TRUE(showsText(page, last ? "Tutorial completed!" : "Well done!"));
        MRButton* cont = buttonWithText(page, "Continue");
        ASSERT_NE(cont, nullptr);
        EXPECT_EQ(buttonWithText(page, "Menu"), nullptr);
        // Continue twice before the new screen entered: one replacement.
        if (last)
            page->finishedTutorial();
        else
            page->nextTutorial();
        // Taken between the two requests, so it is the scene the first one made. The tap must not
        // put another in its place.
        Scene* next = director()->getTopScene();
        tapNode(cont);
        // Still two: the next screen replaces the tutorial instead of being pushed on top of it.
        EXPECT_EQ(director()->getSceneCount(), 2u);
        // Without this, the comparison below would also pass if both pointers were null.
        EXPECT_NE(director()->getRunningScene(), nullptr);
        EXPECT_EQ(director()->getRunningScene(), next);
        if (!last) {
            ASSERT_NE(top<TutorialPage>(), nullptr);
            EXPECT_EQ(top<TutorialPage>()->getTutorialNumber(), c.number + 1);
            // The cast to TutorialPage alone would accept either mode, so this tells whether the
            // next tutorial belongs to the same one.
            EXPECT_EQ(top<TutorialMode2Page>() != nullptr, c.mode == GAME_MODE_GOLD);
        } else if (c.mode == GAME_MODE_GOLD) {
            EXPECT_NE(top<LevelsMode2Page>(), nullptr);
        } else {
            EXPECT_NE(top<LevelsPage>(), nullptr);
            EXPECT_EQ(top<LevelsMode2Page>(), nullptr);
        }
    }
}

// A tutorials file that holds only the first board: after it, Continue leads
// to the mode's levels, and the log says which board the file lacks.
TEST_F(TutorialTest, WithoutItsNextBoardContinueLeadsToTheLevels) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        const std::string file = mode == GAME_MODE_GOLD ? "tutorials_mode2.json" : "tutorials.json";
        engine::testing::TempDir resources("quenbo-tutorials");
        // Links each top-level entry, folders included, instead of copying it. The tutorials file
        // is left out because its name must be free for the shortened one written below; writing
        // through a link could reach the shipped file.
        for (const auto& e : std::filesystem::directory_iterator(QUENBO_RESOURCES_DIR))
            if (e.path().filename() != file)
                std::filesystem::create_symlink(
                    e.path(), std::filesystem::path(resources.path()) / e.path().filename());
        rapidjson::Document shipped;
        ASSERT_TRUE(json::parse(
            engine::testing::readBytes(std::string(QUENBO_RESOURCES_DIR) + "/" + file), shipped));
        rapidjson::StringBuffer first;
        rapidjson::Writer<rapidjson::StringBuffer> writer(first);
        // Writes element 0 back as text and wraps it in brackets, giving an array of one board:
        // index 0 exists, index 1 does not.
        shipped[0].Accept(writer);
        resources.write(file, std::string("[") + first.GetString() + "]");

        // Destroys the old harness before the singletons are reset and the new one is built.
        // Assigning alone would construct the new harness while the old one was still alive.
        harness.reset();
        resetGameSingletons();
        harness = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessConfig{.resources = resources.path()});
        installScreens();
        engine::Files::getInstance()->setSearchPaths(
            MRSpaceDirector::getInstance()->getResourceSearchPaths());
        harness->runScene(Page::createScene());
        director()->pushScene(mode == GAME_MODE_GOLD ? TutorialMode2Page::createTutorial(0)
                                                     : TutorialPage::createTutorial(0));
        harness->frame();
        TutorialPage* page = top<TutorialPage>();
        ASSERT_NE(page, nullptr);
        // The first tutorial of both modes is won by RR, as in the table.
        for (int k = 0; k < 2; ++k) {
            swipeDir(DIRECTION_RIGHT);
            harness->advance(0.25);
        }
        harness->advance(TutorialPage::kAlertDelay + 0.05);
        MRButton* cont = buttonWithText(page, "Continue");
        ASSERT_NE(cont, nullptr);
        // Drops earlier messages, so the count at the end covers only what Continue logs.
        engine::Log::clear();
        tapNode(cont);
        harness->frame();
        EXPECT_EQ(director()->getSceneCount(), 2u);
        if (mode == GAME_MODE_GOLD) {
            EXPECT_NE(top<LevelsMode2Page>(), nullptr);
        } else {
            EXPECT_NE(top<LevelsPage>(), nullptr);
        }
        // Board 1 is the second one, counted from 0. The path is that of the temporary file, which
        // shows that the shortened copy was the one read.
        EXPECT_EQ(engine::Log::count("Tutorial: " + resources.file(file) + " has no board 1"), 1u);
    }
}

TEST_F(TutorialTest, LeavingBeforeTheLastWinSetsNoKey) {
    for (const TutorialCase& c : kTutorials) {
        SCOPED_TRACE(nameOf(c));
        boot();
        TutorialPage* page = open(c);
        ASSERT_NE(page, nullptr);
        page->swipe(directionOf(c.moves[0]));
        harness->advance(0.25);
        EXPECT_EQ(page->getGameLogic()->stepCount, 1);
        // Both ways out are covered: the first tutorial of each mode leaves by the button on the
        // page, the others by the back key.
        if (c.number == 0) {
            tapNode(page->getPageBackButton());
        } else {
            harness->backKey();
        }
        EXPECT_EQ(director()->getSceneCount(), 1u);
        expectKeys(false, false);
    }
}

TEST_F(TutorialTest, NoBricksBeforeTheFirstMove) {
    // The third gold tutorial, whose first guided move goes up from (1,0) to (2,0), the tile
    // checked at the end.
    const TutorialCase& c = kTutorials[4];
    TutorialPage* page = open(c);
    ASSERT_NE(page, nullptr);
    for (TrelvoTile* t : page->getGameBoard()->getTilesInCellOrder()) EXPECT_FALSE(t->isBrick());
    // After the first move the light 2 meets the dark 2s: the step turns them gold.
    page->swipe(DIRECTION_UP);
    harness->advance(0.25);
    EXPECT_TRUE(page->getGameBoard()->getTileAt({2, 0})->isBrick());
}

TEST_F(TutorialTest, Screenshots) {
    // Two sizes share the 9:16 shape at different scales; the third is a wider 3:4.
    const Size frames[] = {{540, 960}, {1080, 1920}, {768, 1024}};
    for (Size f : frames) {
        for (const TutorialCase& c : kTutorials) {
            reboot(f, true);
            // Coarse frames: only the settled picture is shot, and each frame
            // is drawn in software at full size.
            director()->setAnimationInterval(Director::kMaxDt);
            TutorialPage* page = open(c);
            ASSERT_NE(page, nullptr);
            const std::string size = std::to_string(int(f.width)) + "x" + std::to_string(int(f.height));
            const std::string moves = c.moves;
            // Runs once more than there are moves, so the board after the last move is shot too:
            // RR gives step0, step1 and step2. With the alerts that makes 25 pictures a size, 75
            // in all.
            for (std::size_t k = 0; k <= moves.size(); ++k) {
                harness->advance(0.5);  // the arrow has faded in
                const std::string name = nameOf(c) + "_step" + std::to_string(k) + "_" + size;
                SCOPED_TRACE(name);
                expectTextsInside(page, name);
                shot(name);
                if (k < moves.size()) {
                    page->swipe(directionOf(moves[k]));
                    harness->advance(0.25);
                }
            }
            // The last swipe is already 0.75 s old here, so the alert picture is taken 2.25 s
            // after it.
            harness->advance(1.5);
            const std::string name = nameOf(c) + "_alert_" + size;
            expectTextsInside(page, name);
            shot(name);
        }
    }
}

}  // namespace
