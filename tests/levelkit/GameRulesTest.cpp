// The levelkit model against the game's own rules objects on real boards,
// driven through the headless engine with game time: every value, flag,
// marker position, step and win must agree. Also the tutorial boards,
// played with their guided moves as the tutorial screens play them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include <rapidjson/document.h>

#include "Board/Board.h"
#include "Catalogue.h"
#include "Engine.h"
#include "Generator.h"
#include "LevelkitTestSupport.h"
#include "Replay.h"
#include "Rules/LevelDataModel.h"
#include "Rules/LevelLogic.h"
#include "Rules/LevelMode2Logic.h"
#include "Rules/UndoLogic.h"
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
    void load(const Level& level, Mode mode, bool screenOrder = true, bool goldAtStart = true) {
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
        steps = 0;
        wins = 0;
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
            auto gold = std::make_unique<LevelMode2Logic>(board_, [this, screenOrder](int, direction d) {
                ++steps;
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
            if (goldAtStart) gold->excludeBrickTiles();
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
        logic_->swipe(static_cast<direction>(d));
        harness_.advance(kSettle);
    }
    // A second swipe while the marker still moves is dropped, not queued.
    void swipeDuringMove(int d, int second) {
        logic_->swipe(static_cast<direction>(d));
        harness_.advance(0.05);
        logic_->swipe(static_cast<direction>(second));
        harness_.advance(kSettle);
    }
    // The play screen's undo button: only while idle and with a history.
    void undo() {
        if (logic_->isBusy() || !undo_->canDoUndo()) return;
        logic_->undoSwipe(undo_->getPresentUndoDirection());
        harness_.advance(kSettle);
    }

    TrelvoTile* tile(int cell, int side) { return board_->getTileAt(tilePosition(cell / side, cell % side)); }
    bool won() { return logic_->didwin(); }
    int stepCount() const { return logic_->stepCount; }
    const std::string& json() const { return json_; }

    int steps = 0;
    int wins = 0;

private:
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

// Differences between the game's board and the model, "" when none. Once
// won, the game's board has no active tile any more.
std::string compareClassic(Stage& s, const ClassicBoard& m, bool afterWin) {
    std::ostringstream diff;
    const int side = m.grid.side;
    const int high = m.highest();
    for (int i = 0; i < m.grid.cells; ++i) {
        TrelvoTile* t = s.tile(i, side);
        if (!t) return "no tile at cell " + std::to_string(i);
        if (t->getValueInt() != m.v[i]) diff << " cell " << i << " value " << t->getValueInt() << " vs " << m.v[i];
        // The win action takes the marker off the board.
        if (t->isActive() != (!afterWin && m.pos == i)) diff << " cell " << i << " active " << t->isActive();
        if (t->isHighest() != (m.v[i] == high)) diff << " cell " << i << " highest " << t->isHighest();
    }
    if (!afterWin && s.won() != m.won()) diff << " win " << s.won() << " vs " << m.won();
    return diff.str();
}

std::string compareGold(Stage& s, const GoldBoard& m, bool afterWin) {
    std::ostringstream diff;
    const int side = m.grid.side;
    for (int i = 0; i < m.grid.cells; ++i) {
        TrelvoTile* t = s.tile(i, side);
        if (!t) return "no tile at cell " + std::to_string(i);
        if (!m.isDead(i) && t->getValueInt() != m.v[i])
            diff << " cell " << i << " value " << t->getValueInt() << " vs " << m.v[i];
        // The win action takes the marker off the board.
        if (t->isActive() != (!afterWin && m.pos == i)) diff << " cell " << i << " active " << t->isActive();
        if (t->isBrick() != m.isGold(i)) diff << " cell " << i << " gold " << t->isBrick();
        if (t->isBlack() != m.isDark(i)) diff << " cell " << i << " dark " << t->isBlack();
        if (t->isDead() != m.isDead(i)) diff << " cell " << i << " dead " << t->isDead();
        if (t->isWhite() != m.isWhite(i)) diff << " cell " << i << " light look " << t->isWhite();
    }
    if (!afterWin && s.won() != m.won()) diff << " win " << s.won() << " vs " << m.won();
    return diff.str();
}

// Random boards: some walked back from a solved board (so wins happen),
// some with random values; gold boards with dark tiles and dead cells.
Level randomBoard(Rng& rng, Mode mode) {
    Level l;
    l.side = rng.range(3, 5);
    const int base = rng.range(0, 4);
    const bool walked = rng.range(0, 1) == 0;
    for (int i = 0; i < l.cells(); ++i) {
        l.value[i] = static_cast<int16_t>(walked ? base : base + rng.range(-3, 3));
        l.kind[i] = Kind::Light;
        if (mode == Mode::Gold) {
            const int k = rng.range(0, 11);
            if (k < 4) l.kind[i] = Kind::Dark;
            else if (k == 4) l.kind[i] = Kind::Dead;
        }
    }
    l.start = rng.range(0, l.cells() - 1);
    l.kind[l.start] = rng.range(0, 2) ? Kind::Light : Kind::Dark;
    if (walked) {
        const int k = rng.range(1, 6);
        if (mode == Mode::Classic) {
            ClassicBoard b(l);
            for (int s = 0; s < k; ++s) b.undo(rng.range(1, 4));
            l.value = b.v;
            l.start = b.pos;
        } else {
            GoldBoard b(l);
            b.inverted = true;
            for (int s = 0; s < k; ++s) b.step(rng.range(1, 4));
            l.value = b.v;
        }
    }
    return l;
}

struct Tally {
    int sequences = 0, moves = 0, refused = 0, undos = 0, wins = 0, goldFormed = 0, goldBroken = 0;
};

// Plays one random sequence on both and stops at the first difference.
void playSequence(Stage& stage, Mode mode, Rng& rng, Tally& tally) {
    const Level level = randomBoard(rng, mode);
    stage.load(level, mode);
    ClassicBoard classic(level);
    GoldBoard gold(level);
    if (mode == Mode::Gold) gold.excludeBrickTiles();
    std::vector<int> history;
    int modelSteps = 0;
    bool modelWon = false;
    auto compare = [&]() {
        return mode == Mode::Classic ? compareClassic(stage, classic, modelWon) : compareGold(stage, gold, modelWon);
    };
    auto modelSwipe = [&](int d) {
        if (modelWon) return false;
        const bool moved = mode == Mode::Classic ? classic.step(d) : gold.step(d);
        if (!moved) {
            ++tally.refused;
            return false;
        }
        ++modelSteps;
        ++tally.moves;
        modelWon = mode == Mode::Classic ? classic.won() : gold.won();
        // The gold screen forms gold after every step, won or not.
        if (mode == Mode::Gold && gold.excludeBrickTiles() > 0) ++tally.goldFormed;
        if (!modelWon) history.push_back(d);
        return true;
    };
    std::string trace = stage.json() + " start";
    ASSERT_EQ(compare(), "") << trace;
    const int ops = rng.range(6, 16);
    for (int op = 0; op < ops; ++op) {
        const bool undo = !history.empty() && rng.range(0, 3) == 0;
        if (undo) {
            const int d = oppositeDir(history.back());
            history.pop_back();
            stage.undo();
            if (mode == Mode::Classic) classic.undo(d);
            else {
                const uint32_t before = gold.gold;
                gold.undo(d);
                if (gold.gold != before) ++tally.goldBroken;
            }
            ++tally.undos;
            trace += " undo";
        } else {
            // Mostly moves the rules accept, sometimes any direction.
            int d = rng.range(1, 4);
            if (rng.range(0, 9) < 7) {
                int open[4], n = 0;
                for (int c = Right; c <= Down; ++c) {
                    if (mode == Mode::Classic) {
                        ClassicBoard probe = classic;
                        if (probe.step(c)) open[n++] = c;
                    } else {
                        GoldBoard probe = gold;
                        if (probe.step(c)) open[n++] = c;
                    }
                }
                if (n) d = open[rng.range(0, n - 1)];
            }
            int second = 0;
            if (rng.range(0, 9) == 0) {
                second = rng.range(1, 4);
                stage.swipeDuringMove(d, second);
                trace += std::string(" ") + dirLetter(d) + "(+" + dirLetter(second) + " while moving)";
            } else {
                stage.swipe(d);
                trace += std::string(" ") + dirLetter(d);
            }
            // The second swipe of a pair counts only when the first found no
            // neighbour (no move was running).
            if (!modelSwipe(d) && second) modelSwipe(second);
        }
        ASSERT_EQ(compare(), "") << trace;
        ASSERT_EQ(stage.stepCount(), modelSteps) << trace;
        ASSERT_EQ(stage.wins, modelWon ? 1 : 0) << trace;
        if (modelWon) {
            // Busy for good: a further swipe and undo change nothing.
            stage.swipe(rng.range(1, 4));
            stage.undo();
            ASSERT_EQ(compare(), "") << trace << " after the win";
            ASSERT_EQ(stage.stepCount(), modelSteps) << trace;
            ++tally.wins;
            break;
        }
    }
    ++tally.sequences;
}

void runDifferential(Mode mode, int sequences, uint64_t seed) {
    Stage stage;
    Rng rng(seed);
    Tally tally;
    for (int n = 0; n < sequences; ++n) {
        playSequence(stage, mode, rng, tally);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The sequences must have exercised what they are meant to.
    EXPECT_GT(tally.refused, sequences / 4);
    EXPECT_GT(tally.undos, sequences / 2);
    EXPECT_GT(tally.wins, sequences / 20);
    if (mode == Mode::Gold) {
        EXPECT_GT(tally.goldFormed, sequences / 4);
        EXPECT_GT(tally.goldBroken, sequences / 20);
    }
    std::printf("%s: %d sequences, %d moves, %d refused, %d undos, %d wins, gold formed %d, broken by undo %d\n",
                mode == Mode::Classic ? "classic" : "gold", tally.sequences, tally.moves, tally.refused,
                tally.undos, tally.wins, tally.goldFormed, tally.goldBroken);
}

}  // namespace

TEST(ModelAgainstGame, ClassicRulesAgreeOnRandomSequences) { runDifferential(Mode::Classic, 1000, 21); }

TEST(ModelAgainstGame, GoldRulesAgreeOnRandomSequences) { runDifferential(Mode::Gold, 1000, 22); }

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
