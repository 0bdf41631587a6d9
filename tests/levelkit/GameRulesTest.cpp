// The game's rules objects on real boards with game time: the board shows
// the rules' state once every move has settled, the shipped solutions win,
// and the tutorial boards are won with their guided moves.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "../common/GameInstall.h"
#include "Catalogue.h"
#include "Data/LevelDataModel.h"
#include "Engine.h"
#include "LevelkitTestSupport.h"
#include "Play/Board.h"
#include "Play/LevelLogic.h"
#include "Play/LevelMode2Logic.h"
#include "Play/UndoLogic.h"
#include "Replay.h"
#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "testing/Harness.h"

using namespace levelkit;

namespace {

constexpr float kWidth = 540, kHeight = 960;
// Longer than any marker move and value animation.
constexpr double kSettle = 0.25;

// One headless engine; boards come and go on its scene.
class Stage {
public:
    Stage() : harness_(config()) {
        // The shipped pictures of one size class, as start-up installs them.
        engine::Files::getInstance()->setSearchPaths({"Medium"});
        AudioManager::resetForTests();
        MRSpaceDirector::resetForTests();
        scene_ = engine::Scene::create();
        harness_.runScene(scene_);
    }
    ~Stage() { unload(); }

    static engine::testing::HarnessConfig config() {
        engine::testing::HarnessConfig c;
        c.frame = {kWidth, kHeight};
        return c;
    }

    // Builds the game's board for a level, as a play screen does. With
    // screenOrder the owner reacts to steps as the play screens do (win test,
    // then highest marks or gold, then the undo record); otherwise as the
    // tutorials do (highest marks or gold first, no undo record).
    // inverted: the gold composer's test play (inverted steps, no gold, no win).
    void load(const Level& level, Mode mode, bool screenOrder = true, bool goldAtStart = true,
              bool inverted = false) {
        unload();
        mode_ = mode;
        json_ = levelToJson(level);
        doc_.Parse(json_.c_str());
        record_ = std::make_unique<LevelDataModel>(doc_);
        BoardData* data = record_->getBoardData();
        data->halfHeightLimit = false;
        data->setParentSize(engine::Size(kWidth * 0.875f, kHeight * 0.625f));
        board_ = Board::createWithBoardData(data);
        board_->setAnchorPoint({0.5f, 0.5f});
        board_->setPosition(kWidth / 2, kHeight / 2);
        scene_->addChild(board_);
        undo_ = std::make_unique<UndoLogic>();
        // The core's turns are the reference (the composer's inverted test
        // play forms no gold and has none).
        checkReference_ = !inverted;
        classicRef_ = ClassicBoard(level);
        goldRef_ = GoldBoard(level);
        if (goldAtStart) goldRef_.formStartGold();
        steps = 0;
        wins = 0;
        inFlightStarts = 0;
        if (mode == Mode::Classic) {
            logic_ = std::make_unique<LevelLogic>(board_, [this, screenOrder](int, direction d) {
                ++steps;
                if (!screenOrder) logic_->excludeHighestTiles(true);
                if (logic_->didwin()) {
                    ++wins;
                    logic_->doWinActionForAllTiles();
                }
                if (screenOrder) {
                    logic_->excludeHighestTiles(true);
                    if (d != DIRECTION_NONE) undo_->didStepWithDirection(d);
                }
            });
            logic_->excludeHighestTiles(true);
        } else {
            auto gold = std::make_unique<LevelMode2Logic>(board_, [this, screenOrder, inverted](int, direction d) {
                ++steps;
                if (inverted) {
                    undo_->didStepWithDirection(d);
                    return;
                }
                auto* g = static_cast<LevelMode2Logic*>(logic_.get());
                if (!screenOrder) g->excludeBrickTiles();
                if (g->didwin()) {
                    ++wins;
                    g->doWinActionForAllTiles();
                    g->moveBoardUp();
                }
                if (screenOrder) {
                    g->excludeBrickTiles();
                    if (d != DIRECTION_NONE) undo_->didStepWithDirection(d);
                }
            });
            gold->inverted = inverted;
            if (goldAtStart && !inverted) gold->excludeBrickTiles();
            logic_ = std::move(gold);
        }
        harness_.frame();
    }

    void unload() {
        logic_.reset();
        if (board_) board_->removeFromParent();
        board_ = nullptr;
        harness_.frame();
        record_.reset();
    }

    void swipe(int d) {
        swipeNow(d);
        harness_.advance(kSettle);
    }
    // A second swipe while the marker still moves is dropped, not queued.
    void swipeDuringMove(int d, int second) {
        swipeNow(d);
        harness_.advance(0.05);
        swipeNow(second);
        harness_.advance(kSettle);
    }
    // The play screen's undo button: only while idle and with a history.
    void undo() {
        if (logic_->isBusy() || !undo_->canDoUndo()) return;
        undoNow(undo_->getPresentUndoDirection());
        harness_.advance(kSettle);
    }

    bool canUndo() const { return undo_->canDoUndo(); }
    // An undo, then (second >= 0) 0.11 s later, when the marker has arrived
    // but a classic undo's value is still in flight, another undo (0) or a
    // swipe (1-4).
    void undoThen(int second) {
        if (logic_->isBusy() || !undo_->canDoUndo()) return;
        undoNow(undo_->getPresentUndoDirection());
        harness_.advance(0.11);
        if (second < 0) {
            harness_.advance(kSettle);
            return;
        }
        bool inFlight = false;
        for (TrelvoTile* t : board_->getTilesInCellOrder()) inFlight = inFlight || t->hasValueChangeInFlight();
        inFlightStarts += inFlight && !logic_->isBusy();
        if (second == 0 && !logic_->isBusy() && undo_->canDoUndo()) undoNow(undo_->getPresentUndoDirection());
        if (second > 0) swipeNow(second);
        harness_.advance(kSettle);
    }

    LevelLogic& logic() { return *logic_; }
    LevelMode2Logic& goldLogic() { return static_cast<LevelMode2Logic&>(*logic_); }
    engine::Vec2 marker() { return board_->getActiveTileBorder()->getPosition(); }
    TrelvoTile* tile(int cell, int side) { return board_->getTileAt(tilePosition(cell / side, cell % side)); }
    bool won() { return logic_->didwin(); }
    int stepCount() const { return logic_->stepCount; }
    const std::string& json() const { return json_; }

    // The rules object's state against the core's turns on the same moves,
    // "" when they agree or when there is no reference.
    std::string stateAgainstReference() {
        if (!checkReference_) return "";
        std::ostringstream diff;
        const puzzle::Position<int>& p = logic_->getPosition();
        const puzzle::Position<int16_t>& r =
            mode_ == Mode::Classic ? static_cast<const puzzle::Position<int16_t>&>(classicRef_) : goldRef_;
        for (int i = 0; i < r.grid.cells; ++i)
            if (p.v[i] != r.v[i]) diff << " cell " << i << " holds " << p.v[i] << ", the turn gives " << r.v[i];
        if (p.pos != r.pos) diff << " marker at " << p.pos << ", the turn gives " << r.pos;
        if (mode_ == Mode::Gold && goldLogic().getGoldBoard().gold != goldRef_.gold)
            diff << " gold " << goldLogic().getGoldBoard().gold << ", the turn gives " << goldRef_.gold;
        return diff.str();
    }

    int steps = 0;
    int wins = 0;
    int inFlightStarts = 0;

private:
    // A swipe or undo the rules object takes moves its marker at once; the
    // reference takes the same turn.
    void swipeNow(int d) {
        const int from = logic_->getPosition().pos;
        logic_->swipe(static_cast<direction>(d));
        if (logic_->getPosition().pos == from) return;
        if (mode_ == Mode::Classic) classicRef_.turn(d);
        else goldRef_.turn(d);
    }
    void undoNow(int d) {
        const int from = logic_->getPosition().pos;
        logic_->undoSwipe(static_cast<direction>(d));
        if (logic_->getPosition().pos == from) return;
        if (mode_ == Mode::Classic) classicRef_.undoTurn(d);
        else goldRef_.undoTurn(d);
    }

    bool checkReference_ = false;
    ClassicBoard classicRef_;
    GoldBoard goldRef_;

    engine::testing::Harness harness_;
    engine::Scene* scene_ = nullptr;
    Mode mode_ = Mode::Classic;
    std::string json_;
    rapidjson::Document doc_;
    std::unique_ptr<LevelDataModel> record_;
    Board* board_ = nullptr;
    std::unique_ptr<LevelLogic> logic_;
    std::unique_ptr<UndoLogic> undo_;
};

// What the board shows against the rules' own state, "" when they agree.
// Once won, no tile shows the marker any more.
std::string shownAgainstState(Stage& s, bool won) {
    std::ostringstream diff;
    const puzzle::Position<int>& p = s.logic().getPosition();
    const auto* gold = dynamic_cast<LevelMode2Logic*>(&s.logic());
    for (int i = 0; i < p.grid.cells; ++i) {
        TrelvoTile* t = s.tile(i, p.grid.side);
        if (!t) return "no tile at cell " + std::to_string(i);
        if (t->getValueLabel()->getString() != std::to_string(p.v[i]))
            diff << " cell " << i << " shows " << t->getValueLabel()->getString() << " for " << p.v[i];
        if (t->isActive() != (!won && p.pos == i)) diff << " cell " << i << " active " << t->isActive();
        if (gold) {
            const puzzle::GoldBoard<int>& g = s.goldLogic().getGoldBoard();
            if (t->isBrick() != g.isGold(i)) diff << " cell " << i << " gold " << t->isBrick();
            if (t->isBlack() != g.isDark(i)) diff << " cell " << i << " dark " << t->isBlack();
            if (t->isDead() != g.isDead(i)) diff << " cell " << i << " dead " << t->isDead();
        }
    }
    if (!won && s.marker() != s.tile(p.pos, p.grid.side)->getPosition()) diff << " border off the marker's tile";
    diff << s.stateAgainstReference();
    return diff.str();
}

struct Tally {
    int moves = 0, refused = 0, undos = 0, inFlight = 0, wins = 0;
};

// Random play on one level: forward swipes (some refused), undos as the
// play screen's button makes them, and now and then an action started while
// an undo's value is still in flight; after each settles the board must
// show the rules' state.
void playRandomly(Stage& stage, const Level& level, Mode mode, bool inverted, std::mt19937& rng, Tally& tally) {
    stage.load(level, mode, true, true, inverted);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string trace = stage.json() + (inverted ? " inverted" : "");
    ASSERT_EQ(shownAgainstState(stage, false), "") << trace;
    // Half the plays follow the shipped solution first, part-way or (then
    // won) to its end, so the win's look is checked too.
    const int follow = pick(0, 1) ? pick(0, static_cast<int>(level.solution.size())) : 0;
    for (int k = 0; k < follow && stage.wins == 0; ++k) {
        stage.swipe(dirFromLetter(level.solution[static_cast<size_t>(k)]));
        trace += level.solution[static_cast<size_t>(k)];
        ASSERT_EQ(shownAgainstState(stage, stage.wins > 0), "") << trace;
    }
    for (int op = 0; op < 24 && stage.wins == 0; ++op) {
        const int steps = stage.stepCount();
        if (stage.canUndo() && pick(0, 2) == 0) {
            const int second = pick(0, 3) == 0 ? pick(0, 4) : -1;
            stage.undoThen(second);
            ++tally.undos;
            trace += " undo";
            if (second >= 0) trace += std::string("(+") + (second ? dirLetter(second) : 'u') + " in flight)";
        } else {
            const int d = pick(1, 4);
            stage.swipe(d);
            trace += std::string(" ") + dirLetter(d);
            (stage.stepCount() > steps ? tally.moves : tally.refused)++;
        }
        ASSERT_EQ(shownAgainstState(stage, stage.wins > 0), "") << trace;
    }
    tally.wins += stage.wins;
    tally.inFlight += stage.inFlightStarts;
}

void playShipped(const char* file, bool inverted, uint32_t seed) {
    const Mode mode = modeForFile(file);
    std::vector<Level> levels;
    std::string error;
    ASSERT_TRUE(loadCatalogue(lktest::resource(file), mode, levels, error)) << error;
    Stage stage;
    std::mt19937 rng(seed);
    Tally tally;
    for (size_t i = 0; i < levels.size(); i += 2) {
        playRandomly(stage, levels[i], mode, inverted, rng, tally);
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::printf("%s%s: %d moves, %d refused, %d undos, %d started in flight, %d wins\n", file,
                inverted ? " inverted" : "", tally.moves, tally.refused, tally.undos, tally.inFlight, tally.wins);
    // The plays must have done what they are meant to.
    EXPECT_GT(tally.moves, 200);
    EXPECT_GT(tally.refused, 10);
    EXPECT_GT(tally.undos, 100);
    if (!inverted) {
        EXPECT_GT(tally.wins, 1);
    }
    if (mode == Mode::Classic) {
        EXPECT_GT(tally.inFlight, 10);
    }
}

}  // namespace

TEST(ShownState, ClassicBoardShowsTheRulesStateAfterEveryMove) { playShipped("levels.json", false, 21); }

TEST(ShownState, GoldBoardShowsTheRulesStateAfterEveryMove) { playShipped("levels_mode2.json", false, 22); }

TEST(ShownState, InvertedGoldBoardShowsTheRulesStateAfterEveryMove) { playShipped("levels_mode2.json", true, 23); }

TEST(ModelAgainstGame, ShippedSolutionsWinOnTheGameBoards) {
    // Every tenth shipped level, played with its solution on the game's
    // board: won at the last move and not before.
    Stage stage;
    for (const char* file : {"levels.json", "levels_mode2.json"}) {
        const Mode mode = modeForFile(file);
        std::vector<Level> levels;
        std::string error;
        ASSERT_TRUE(loadCatalogue(lktest::resource(file), mode, levels, error)) << error;
        for (size_t i = 0; i < levels.size(); i += 10) {
            stage.load(levels[i], mode);
            const std::string& solution = levels[i].solution;
            for (size_t k = 0; k < solution.size(); ++k) {
                ASSERT_EQ(stage.wins, 0) << file << " record " << i << " won after " << k << " moves";
                stage.swipe(dirFromLetter(solution[k]));
                ASSERT_EQ(stage.stepCount(), static_cast<int>(k + 1)) << file << " record " << i << " move " << k;
            }
            EXPECT_EQ(stage.wins, 1) << file << " record " << i;
        }
    }
}

namespace {

struct Guided {
    const char* file;
    int record;
    const char* moves;
    int startRow, startColumn;
    const char* entered;  // L light, D dark, per move (gold only)
};

}  // namespace

TEST(Tutorials, GuidedMovesWinOnTheLastMoveAndEnterTheTilesTheArrowsPromise) {
    const Guided guided[] = {
        {"tutorials.json", 0, "RR", 2, 0, ""},
        {"tutorials.json", 1, "RDLU", 2, 0, ""},
        {"tutorials_mode2.json", 0, "RR", 2, 0, "LD"},
        {"tutorials_mode2.json", 1, "RRDD", 2, 0, "LDLD"},
        {"tutorials_mode2.json", 2, "URR", 1, 0, "LLL"},
    };
    Stage stage;
    for (const Guided& g : guided) {
        const Mode mode = modeForFile(g.file);
        std::vector<Level> levels;
        std::string error;
        ASSERT_TRUE(loadCatalogue(lktest::resource(g.file), mode, levels, error)) << error;
        ASSERT_GT(static_cast<int>(levels.size()), g.record) << g.file;
        const Level& level = levels[static_cast<size_t>(g.record)];
        const std::string what = std::string(g.file) + " record " + std::to_string(g.record);
        ASSERT_EQ(level.start, g.startRow * level.side + g.startColumn) << what;
        // The gold tutorial forms no gold at set-up: start pairs would make
        // it differ from the play screen.
        stage.load(level, mode, false, false);
        bool goldBeforeWin = false;
        std::vector<bool> goldAfter;
        for (size_t k = 0; g.moves[k]; ++k) {
            ASSERT_EQ(stage.wins, 0) << what << " won before move " << k + 1;
            int row = 0, col = 0;
            for (int i = 0; i < level.cells(); ++i)
                if (stage.tile(i, level.side)->isActive()) {
                    row = i / level.side;
                    col = i % level.side;
                }
            const int target = Level(level).neighbour(row * level.side + col, dirFromLetter(g.moves[k]));
            ASSERT_GE(target, 0) << what << " move " << k + 1 << " leaves the board";
            if (*g.entered) {
                EXPECT_EQ(stage.tile(target, level.side)->isBlack(), g.entered[k] == 'D') << what << " move " << k + 1;
            }
            stage.swipe(dirFromLetter(g.moves[k]));
            ASSERT_EQ(stage.stepCount(), static_cast<int>(k + 1)) << what << ": guided move " << k + 1 << " refused";
            bool anyGold = false;
            for (int i = 0; i < level.cells(); ++i) anyGold = anyGold || stage.tile(i, level.side)->isBrick();
            goldAfter.push_back(anyGold);
            if (anyGold && stage.wins == 0) goldBeforeWin = true;
        }
        EXPECT_EQ(stage.wins, 1) << what;
        // The same board on the play screen (gold formed at the start) is won
        // by the same moves in the same number: it is the board's minimum.
        EXPECT_EQ(replay(level, mode, g.moves).wonAt, static_cast<int>(std::string(g.moves).size())) << what;
        if (std::string(g.file) == "tutorials_mode2.json") {
            if (g.record == 0) {
                EXPECT_FALSE(goldBeforeWin) << what << ": gold comes in the next tutorial";
            }
            if (g.record == 1) {
                EXPECT_TRUE(goldBeforeWin) << what << ": tiles turn gold along the way";
            }
            if (g.record == 2) {
                EXPECT_TRUE(goldAfter[0]) << what << ": gold forms after the first move";
                // The gold stands where a shorter way would lead: down the
                // middle from the top row.
                EXPECT_TRUE(stage.tile(1 * 3 + 1, 3)->isBrick()) << what;
            }
        }
    }
}
