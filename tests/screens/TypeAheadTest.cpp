// Moves typed or swiped faster than the board animates: every one counts,
// in order, with Undo and Restart among them, on the play screens of both
// modes and in the tutorials. The board always ends where the rules core,
// played on the same stream, says it must.
#include <random>

#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "PlayFixture.h"
#include "Services/AudioManager.h"
#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"
#include "record/SettingsKeys.h"

using namespace engine;
using namespace screens_test;

namespace {

// A stream, one command a character: R L U D arrow keys, r l u d finger
// swipes, Z Ctrl+Z, z a tap on Undo, X the R key, x a tap on Restart.
bool isMove(char c) { return std::string("RLUDrlud").find(c) != std::string::npos; }

direction dirOf(char c) {
    switch (c) {
        case 'R': case 'r': return DIRECTION_RIGHT;
        case 'L': case 'l': return DIRECTION_LEFT;
        case 'U': case 'u': return DIRECTION_UP;
        case 'D': case 'd': return DIRECTION_DOWN;
        default: return DIRECTION_NONE;
    }
}

// The rules core's turns played on a stream.
struct Reference {
    bool gold = false;
    bool goldAtStart = true;  // the play screens form gold at once, the gold tutorial waits for a move
    puzzle::Layout<int> layout;
    std::vector<direction> guide;  // a tutorial's asked-for moves; none: any
    puzzle::ClassicBoard<int> classic;
    puzzle::GoldBoard<int> goldBoard;
    std::vector<int> history;
    bool won = false;
    std::size_t sounds = 0;

    const puzzle::Position<int>& position() const {
        return gold ? static_cast<const puzzle::Position<int>&>(goldBoard) : classic;
    }
    void restart() {
        classic = puzzle::ClassicBoard<int>(layout);
        goldBoard = puzzle::GoldBoard<int>(layout);
        if (goldAtStart) goldBoard.formStartGold();
        history.clear();
    }
    void play(char c) {
        if (won) return;  // the level is over
        if (isMove(c)) {
            const direction d = dirOf(c);
            const std::size_t n = history.size();
            if (!guide.empty() && guide[std::min(n, guide.size() - 1)] != DIRECTION_NONE &&
                guide[std::min(n, guide.size() - 1)] != d)
                return;
            const puzzle::Turn turn = gold ? goldBoard.turn(d) : classic.turn(d);
            if (!turn.moved) return;
            ++sounds;
            won = turn.won;
            history.push_back(d);
        } else if ((c == 'Z' || c == 'z') && guide.empty() && !history.empty()) {
            const direction back = oppositeDirection(static_cast<direction>(history.back()));
            history.pop_back();
            if ((gold ? goldBoard.undoTurn(back) : classic.undoTurn(back)).moved) ++sounds;
        } else if ((c == 'X' || c == 'x') && guide.empty()) {
            restart();
        }
    }
};

class TypeAheadTest : public PlayTest {
protected:
    // What is played: a play screen, or a tutorial (no Undo, no Restart).
    struct Play {
        LevelScene* screen = nullptr;
        TutorialPage* tutorial = nullptr;
        Board* board() const { return screen ? screen->getGameBoard() : tutorial->getGameBoard(); }
        LevelLogic* logic() const { return screen ? screen->getGameLogic() : tutorial->getGameLogic(); }
    };

    Play openLevel(GAME_MODE mode, int index) { return {pushLevel(mode, index), nullptr}; }
    Play openTutorial(GAME_MODE mode, int number) {
        harness->runScene(Page::createScene());
        director()->pushScene(mode == GAME_MODE_GOLD ? TutorialMode2Page::createTutorial(number)
                                                     : TutorialPage::createTutorial(number));
        harness->frame();
        return {nullptr, top<TutorialPage>()};
    }

    Reference referenceFor(const Play& p, GAME_MODE mode, std::vector<direction> guide = {}) {
        Reference r;
        r.gold = mode == GAME_MODE_GOLD;
        r.goldAtStart = p.screen != nullptr;
        // The board as the level starts it, before any input.
        r.layout = p.logic()->getLayout();
        r.guide = std::move(guide);
        r.restart();
        return r;
    }

    // Queues the input events of one command (handled in the next frame).
    void queueCommand(const Play& p, char c) {
        auto key = [&](KeyCode k, unsigned mods = 0) {
            InputEvent e{InputEvent::Kind::KeyDown, {}, k};
            e.modifiers = mods;
            director()->queueInput(e);
        };
        auto tapAt = [&](Vec2 at) {
            director()->queueInput(InputEvent{InputEvent::Kind::TouchDown, at});
            director()->queueInput(InputEvent{InputEvent::Kind::TouchUp, at});
        };
        switch (c) {
            case 'R': key(KeyCode::RIGHT_ARROW); break;
            case 'L': key(KeyCode::LEFT_ARROW); break;
            case 'U': key(KeyCode::UP_ARROW); break;
            case 'D': key(KeyCode::DOWN_ARROW); break;
            case 'Z': key(KeyCode::Z, KEYMOD_CTRL); break;
            case 'X': key(KeyCode::R); break;
            case 'z':
            case 'x': {
                if (!p.screen) break;  // a tutorial shows neither button
                LevelCenterViewTop* strip = p.screen->getCenterView()->getTopView();
                tapAt(centerOf(c == 'z' ? strip->getUndoButton() : strip->getRestartButton()));
                break;
            }
            default: {
                // A quick flick from the middle of the screen, in one move.
                const Size s = director()->getVisibleSize();
                const Vec2 from(s.width / 2, s.height / 2);
                Vec2 to = from;
                const float dist = s.width / 4;
                switch (dirOf(c)) {
                    case DIRECTION_RIGHT: to.x += dist; break;
                    case DIRECTION_LEFT: to.x -= dist; break;
                    case DIRECTION_UP: to.y += dist; break;
                    default: to.y -= dist; break;
                }
                director()->queueInput(InputEvent{InputEvent::Kind::TouchDown, from});
                director()->queueInput(InputEvent{InputEvent::Kind::TouchMove, to});
                director()->queueInput(InputEvent{InputEvent::Kind::TouchUp, to});
            }
        }
    }

    // Sends the stream with `gap` seconds between commands (0: all in one
    // frame), lets everything land and checks the board against the core.
    void playAndCompare(const Play& p, Reference ref, const std::string& stream, double gap) {
        SCOPED_TRACE("stream " + stream + " gap " + std::to_string(gap));
        AudioManager::getInstance()->setSoundsEnable(true);
        const std::size_t soundsBefore = harness->effectCount("Sounds/Sshhh.ogg");
        for (char c : stream) {
            ref.play(c);
            queueCommand(p, c);
            if (gap > 0) harness->advance(gap);
        }
        // Long enough for the last move and a win's alert after it.
        harness->advance(LevelMode2Logic::kGoldForwardMoveTime + LevelScene::kWinAlertDelay + 0.1);
        const puzzle::Position<int>& want = ref.position();
        std::vector<int> shown, wanted, goldShown, goldWanted;
        const std::vector<TrelvoTile*> tiles = p.board()->getTilesInCellOrder();
        for (int i = 0; i < want.grid.cells; ++i) {
            shown.push_back(tiles[static_cast<std::size_t>(i)]->getValueInt());
            wanted.push_back(want.v[static_cast<std::size_t>(i)]);
            if (ref.gold) {
                goldShown.push_back(tiles[static_cast<std::size_t>(i)]->isBrick());
                goldWanted.push_back(ref.goldBoard.isGold(i));
            }
        }
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(goldShown, goldWanted);
        EXPECT_EQ(p.logic()->getPosition().pos, want.pos);
        EXPECT_EQ(p.logic()->isBusy(), ref.won);  // busy for good after a win only
        EXPECT_EQ(harness->effectCount("Sounds/Sshhh.ogg") - soundsBefore, ref.sounds);
        if (!ref.won) {
            // The marker sits on its tile, however its moves were cut short.
            TrelvoTile* active = p.board()->getActiveTile();
            ASSERT_NE(active, nullptr);
            const tilePosition at = active->getTilePosition();
            EXPECT_EQ(at.row * want.grid.side + at.column, want.pos);
            EXPECT_EQ(p.board()->getActiveTileBorder()->getPosition(), active->getPosition());
        }
        if (p.screen) {
            EXPECT_EQ(p.screen->getUndoLogic()->getNumberOfSteps(), ref.history.size());
            const std::string moves = p.screen->getMovesLabel()->getString();
            EXPECT_EQ(moves.substr(0, moves.find(" /")), "Moves " + std::to_string(ref.history.size()));
            EXPECT_EQ(p.screen->getWinAlert() != nullptr, ref.won);
        } else {
            EXPECT_EQ(p.logic()->stepCount, static_cast<int>(ref.history.size()));
        }
    }

    // A stream of n commands, mostly moves, from a fixed seed.
    static std::string randomStream(unsigned seed, int n, bool withUndoRestart) {
        std::mt19937 gen(seed);
        const std::string moves = "RLUDrlud", others = "ZzXx";
        std::string out;
        for (int i = 0; i < n; ++i) {
            const unsigned r = gen() % 20;
            out += withUndoRestart && r >= 16 ? others[(r - 16) % 4] : moves[r % 8];
        }
        return out;
    }
};

// Gaps: all in one frame, one frame apart, cut early, cut late (the keys
// 150 ms apart of the report, inside the gold move's 0.175 s), spaced out.
const double kGaps[] = {0, 1.0 / 60, 0.07, 0.15, 0.35};

TEST_F(TypeAheadTest, PlayScreensEndWhereTheRulesSayAtEveryPace) {
    const struct {
        GAME_MODE mode;
        int level;
        std::string stream;
    } cases[] = {
        // Twenty moves, keys and swipes.
        {GAME_MODE_CLASSIC, 20, "RULDRRUUDDLLRrlluuddR"},
        {GAME_MODE_GOLD, 20, "RULDRRUUDDLLRrlluuddR"},
        // Undo and Restart typed after moves apply after them.
        {GAME_MODE_CLASSIC, 20, "RUZzRDXLUZ"},
        {GAME_MODE_GOLD, 20, "ruzRdxLUZuR"},
        {GAME_MODE_CLASSIC, 40, randomStream(7, 24, true)},
        {GAME_MODE_GOLD, 40, randomStream(8, 24, true)},
        {GAME_MODE_GOLD, 60, randomStream(9, 24, true)},
    };
    for (const auto& c : cases) {
        for (double gap : kGaps) {
            SCOPED_TRACE(std::string(c.mode == GAME_MODE_GOLD ? "gold " : "classic ") + std::to_string(c.level));
            Play p = openLevel(c.mode, c.level);
            ASSERT_NE(p.screen, nullptr);
            playAndCompare(p, referenceFor(p, c.mode), c.stream, gap);
        }
    }
}

TEST_F(TypeAheadTest, AWinEndsTheStreamAndWhatFollowsIsDropped) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        for (double gap : {0.0, 0.07}) {
            Play p = openLevel(mode, 3);
            ASSERT_NE(p.screen, nullptr);
            std::string stream = solutionOf(p.screen->getLevelData());
            ASSERT_FALSE(stream.empty());
            stream += "LZxRU";
            Reference ref = referenceFor(p, mode);
            playAndCompare(p, ref, stream, gap);
            EXPECT_NE(p.screen->getWinAlert(), nullptr);
            EXPECT_EQ(settings()->getStringForKey(mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name
                                                                         : SettingsKeys::lpass.name),
                      "3");
        }
    }
}

TEST_F(TypeAheadTest, TutorialsRefuseTheMovesTheirArrowDoesNotShowAtEveryPace) {
    constexpr direction R = DIRECTION_RIGHT, L = DIRECTION_LEFT, U = DIRECTION_UP, D = DIRECTION_DOWN,
                        ANY = DIRECTION_NONE;
    const struct {
        GAME_MODE mode;
        int number;
        std::vector<direction> guide;
        std::string stream;
    } cases[] = {
        // The second classic tutorial asks right, down, left, up, then anything.
        {GAME_MODE_CLASSIC, 1, {R, D, L, U, ANY}, "RUdLLZXurD"},
        {GAME_MODE_CLASSIC, 1, {R, D, L, U, ANY}, "rdluRRLL"},
        // The third gold tutorial: up, right, right, then anything.
        {GAME_MODE_GOLD, 2, {U, R, R, ANY}, "RuLrDRdd"},
    };
    for (const auto& c : cases) {
        for (double gap : kGaps) {
            Play p = openTutorial(c.mode, c.number);
            ASSERT_NE(p.tutorial, nullptr);
            playAndCompare(p, referenceFor(p, c.mode, c.guide), c.stream, gap);
        }
    }
}

TEST_F(TypeAheadTest, RestartSetsTheCounterBackToZeroInBothModes) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        LevelScene* screen = pushLevel(mode, 20);
        ASSERT_NE(screen, nullptr);
        const std::string moves = solutionOf(screen->getLevelData());
        ASSERT_GE(moves.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            screen->swipe(directionOf(moves[static_cast<std::size_t>(i)]));
            harness->advance(0.3);
        }
        const std::string best = " / Best " + std::to_string(screen->getPar());
        ASSERT_EQ(screen->getMovesLabel()->getString(), "Moves 3" + best);
        // By the R key, and by the button in the middle of a move.
        harness->keyPress(KeyCode::R);
        EXPECT_EQ(screen->getMovesLabel()->getString(), "Moves 0" + best);
        screen->swipe(directionOf(moves[0]));
        harness->frames(2);
        tapNode(screen->getCenterView()->getTopView()->getRestartButton());
        EXPECT_EQ(screen->getMovesLabel()->getString(), "Moves 0" + best);
        harness->advance(0.3);
        EXPECT_EQ(screen->getMovesLabel()->getString(), "Moves 0" + best);
    }
}

}  // namespace
