// The test plays show, after each backward step and Restart has landed, what
// the rules core reaches from the editor's board played on its own, and
// their rules objects hold that state: the classic page's steps are undo
// turns, the gold page's inverted turns that form no gold.
#include "../common/ShownState.h"
#include "ComposerFixture.h"

using namespace engine;
using shown_state::shownAgainst;
using shown_state::stateAgainst;

namespace {

class TestPlayShownState : public composer_test::ComposerTest {
protected:
    // The editor's board of template 0: 3 x 3, every cell v, the start in
    // the centre.
    static puzzle::Layout<int> editorBoard(int v) {
        puzzle::Layout<int> l;
        l.side = 3;
        l.start = 4;
        l.value.fill(v);
        l.kind.fill(puzzle::Kind::Light);
        return l;
    }
    static std::string compare(Board* board, LevelLogic* logic, const puzzle::Position<int>& want,
                               const puzzle::GoldBoard<int>* wantGold) {
        auto* gold = dynamic_cast<LevelMode2Logic*>(logic);
        return shownAgainst(board, want, wantGold) +
               stateAgainst(logic->getPosition(), want, gold ? &gold->getGoldBoard() : nullptr, wantGold);
    }
};

TEST_F(TestPlayShownState, ClassicTestPlayShowsTheCoresUndoTurnsAfterEveryStep) {
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(0);
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 3; ++i) tapNode(editor->getPlusButton());
    tapNode(editor->getNextButton());
    harness->frame();
    auto* play = top<LevelComposePlayPage>();
    ASSERT_NE(play, nullptr);
    puzzle::ClassicBoard<int> want(editorBoard(3));
    ASSERT_EQ(compare(play->getGameBoard(), play->getGameLogic(), want, nullptr), "") << "at the start";
    std::string done;
    for (char c : std::string("RULLDDRXUURRX")) {
        if (c == 'X') {
            tapNode(play->getCenterView()->getTopView()->getRestartButton());
            want = puzzle::ClassicBoard<int>(editorBoard(3));
        } else {
            swipeDir(directionOf(c));
            want.undoTurn(directionOf(c));
        }
        settle(0.4);
        done += c;
        ASSERT_EQ(compare(play->getGameBoard(), play->getGameLogic(), want, nullptr), "") << "after " << done;
    }
}

TEST_F(TestPlayShownState, GoldTestPlayShowsTheCoresInvertedTurnsAfterEveryStep) {
    LevelComposeMode2Page* editor = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(0);
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 2; ++i) tapNode(editor->getPlusButton());
    // Top right dark, top left dead.
    tapNode(tileAt(editor->getTileSelectBoard(), 0, 1));
    tapNode(tileAt(editor->getGameBoard(), 2, 2));
    tapNode(tileAt(editor->getTileSelectBoard(), 0, 2));
    tapNode(tileAt(editor->getGameBoard(), 2, 0));
    tapNode(editor->getNextButton());
    harness->frame();
    auto* play = top<LevelComposeMode2PlayPage>();
    ASSERT_NE(play, nullptr);
    puzzle::Layout<int> board = editorBoard(2);
    board.kind[8] = puzzle::Kind::Dark;
    board.kind[6] = puzzle::Kind::Dead;
    auto fresh = [&] {
        puzzle::GoldBoard<int> b(board);
        b.inverted = true;
        return b;
    };
    puzzle::GoldBoard<int> want = fresh();
    ASSERT_EQ(compare(play->getGameBoard(), play->getGameLogic(), want, &want), "") << "at the start";
    std::string done;
    // Into the dark cell and back, past the dead one, then again after a
    // restart.
    for (char c : std::string("URLLUDRRXRUL")) {
        if (c == 'X') {
            tapNode(play->getCenterView()->getTopView()->getRestartButton());
            want = fresh();
        } else {
            swipeDir(directionOf(c));
            const uint32_t gold = want.gold;
            want.turn(directionOf(c));
            want.gold = gold;  // the backward play forms none
        }
        settle(0.4);
        done += c;
        ASSERT_EQ(compare(play->getGameBoard(), play->getGameLogic(), want, &want), "") << "after " << done;
    }
    // The dark tile was entered: it went up, as the inverted rules say.
    EXPECT_NE(want.v[8], 2);
}

}  // namespace
