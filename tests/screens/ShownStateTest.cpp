// Every screen that plays a level, after each move, Undo and Restart has
// landed, shows what the rules core reaches when played on its own from the
// level's data on the same input, and its rules object holds that state.
#include "../common/ShownState.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "PlayFixture.h"

using namespace engine;
using namespace screens_test;
using shown_state::shownAgainst;
using shown_state::stateAgainst;

namespace {

// The core on its own: one turn per move, as the screen must play it.
struct Expected {
    bool gold = false;
    bool startGold = true;  // the play screens form it at once; the gold tutorial leaves it to the first turn
    puzzle::Layout<int> layout;
    puzzle::ClassicBoard<int> classic;
    puzzle::GoldBoard<int> goldBoard;
    std::vector<direction> history;
    bool won = false;

    void restart() {
        classic = puzzle::ClassicBoard<int>(layout);
        goldBoard = puzzle::GoldBoard<int>(layout);
        if (gold && startGold) goldBoard.formStartGold();
        history.clear();
    }
    const puzzle::Position<int>& position() const {
        return gold ? static_cast<const puzzle::Position<int>&>(goldBoard) : classic;
    }
    void move(direction d) {
        const puzzle::Turn t = gold ? goldBoard.turn(d) : classic.turn(d);
        if (!t.moved) return;
        history.push_back(d);
        won = t.won;
    }
    void undo() {
        if (history.empty()) return;
        const direction back = oppositeDirection(history.back());
        history.pop_back();
        if (gold)
            goldBoard.undoTurn(back);
        else
            classic.undoTurn(back);
    }
};

class ShownStateTest : public PlayTest {
protected:
    Expected expectedFor(BoardData* data, bool gold, bool startGold) {
        Expected e;
        e.gold = gold;
        e.startGold = startGold;
        e.layout = data->getStartLayout();
        e.restart();
        return e;
    }

    // The board and the rules object against the core, "" when all agree.
    static std::string compare(Board* board, LevelLogic* logic, const Expected& e) {
        auto* gold = dynamic_cast<LevelMode2Logic*>(logic);
        std::string diff = shownAgainst(board, e.position(), e.gold ? &e.goldBoard : nullptr, e.won);
        diff += stateAgainst(logic->getPosition(), e.position(), gold ? &gold->getGoldBoard() : nullptr,
                             e.gold ? &e.goldBoard : nullptr);
        return diff;
    }

    // A stream, one command a character: R L U D finger swipes, Z a tap on
    // Undo, X a tap on Restart. Checked after each command has landed.
    void play(LevelScene* screen, Expected& e, const std::string& stream) {
        EXPECT_EQ(compare(screen->getGameBoard(), screen->getGameLogic(), e), "") << "at the start";
        LevelCenterViewTop* strip = screen->getCenterView()->getTopView();
        std::string done;
        for (char c : stream) {
            if (e.won) break;
            if (c == 'Z') {
                tapNode(strip->getUndoButton());
                e.undo();
            } else if (c == 'X') {
                tapNode(strip->getRestartButton());
                e.restart();
            } else {
                swipeDir(directionOf(c));
                e.move(directionOf(c));
            }
            harness->advance(0.4);
            done += c;
            ASSERT_EQ(compare(screen->getGameBoard(), screen->getGameLogic(), e), "") << "after " << done;
        }
    }

    // The first level of the catalogue from `from` on whose start gold forms.
    int goldLevelWithStartGold(int from) {
        for (int i = from; i < from + 40; ++i) {
            std::unique_ptr<LevelDataModel> r = record(GAME_MODE_GOLD, i);
            if (!r) break;
            puzzle::GoldBoard<int> b(r->getBoardData()->getStartLayout());
            if (b.formStartGold()) return i;
        }
        return -1;
    }
};

TEST_F(ShownStateTest, PlayScreensShowTheCoresStateAfterEveryMoveUndoAndRestart) {
    const int gold = goldLevelWithStartGold(10);
    ASSERT_GE(gold, 0);
    const struct {
        GAME_MODE mode;
        int level;
    } cases[] = {{GAME_MODE_CLASSIC, 20}, {GAME_MODE_GOLD, gold}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode == GAME_MODE_GOLD ? "gold " : "classic ") + std::to_string(c.level));
        LevelScene* screen = pushLevel(c.mode, c.level);
        ASSERT_NE(screen, nullptr);
        Expected e = expectedFor(screen->getLevelData()->getBoardData(), c.mode == GAME_MODE_GOLD, true);
        const std::string solution = solutionOf(screen->getLevelData());
        ASSERT_GE(solution.size(), 3u);
        // Part of the way, some moves into the edge or onto gold, back,
        // again from the start, and then to the win.
        const std::string part = solution.substr(0, solution.size() / 2);
        play(screen, e, part + "UUUURRRRZZ" + part + "LLLLDDDDZ" + "X" + solution);
        EXPECT_TRUE(e.won);
        harness->advance(LevelScene::kWinAlertDelay);
        EXPECT_NE(screen->getWinAlert(), nullptr);
    }
}

TEST_F(ShownStateTest, TutorialsShowTheCoresStateAfterEveryGuidedMove) {
    const struct {
        GAME_MODE mode;
        int number;
        const char* moves;
    } cases[] = {
        {GAME_MODE_CLASSIC, 0, "RR"}, {GAME_MODE_CLASSIC, 1, "RDLU"}, {GAME_MODE_GOLD, 0, "RR"},
        {GAME_MODE_GOLD, 1, "RRDD"},  {GAME_MODE_GOLD, 2, "URR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode == GAME_MODE_GOLD ? "gold tutorial " : "tutorial ") +
                     std::to_string(c.number));
        harness->runScene(Page::createScene());
        director()->pushScene(c.mode == GAME_MODE_GOLD ? TutorialMode2Page::createTutorial(c.number)
                                                       : TutorialPage::createTutorial(c.number));
        harness->frame();
        auto* page = top<TutorialPage>();
        ASSERT_NE(page, nullptr);
        Board* board = page->getGameBoard();
        const bool gold = c.mode == GAME_MODE_GOLD;
        Expected e = expectedFor(board->getBoardData(), gold, false);
        ASSERT_EQ(compare(board, page->getGameLogic(), e), "") << "at the start";
        std::string done;
        for (const char* m = c.moves; *m; ++m) {
            swipeDir(directionOf(*m));
            e.move(directionOf(*m));
            harness->advance(0.4);
            done += *m;
            ASSERT_EQ(compare(board, page->getGameLogic(), e), "") << "after " << done;
        }
        EXPECT_TRUE(e.won);
    }
}

}  // namespace
