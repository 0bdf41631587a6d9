// One whole move on a 5 x 5 board, from the swipe to the step report and the
// screen's step handling, headless with 1/60 s frames; and the rules core's
// decision alone on the same boards.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "../tests/common/GameInstall.h"
#include "Data/LevelDataModel.h"
#include "Engine.h"
#include "Play/Board.h"
#include "Play/LevelLogic.h"
#include "Play/LevelMode2Logic.h"
#include "Services/AudioManager.h"
#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"
#include "testing/Harness.h"

namespace {

struct Stage {
    engine::testing::Harness harness;
    rapidjson::Document doc;
    std::unique_ptr<LevelDataModel> record;
    Board* board = nullptr;

    explicit Stage(const std::string& json) {
        // The pictures of the size class, as at start-up.
        engine::Files::getInstance()->setSearchPaths({"Medium"});
        AudioManager::resetForTests();
        AudioManager::getInstance()->setSoundsEnable(true);
        doc.Parse(json.c_str());
        record = std::make_unique<LevelDataModel>(doc);
        BoardData* data = record->getBoardData();
        data->halfHeightLimit = false;
        data->setParentSize(engine::Size(472.5f, 600));
        board = Board::createWithBoardData(data);
        board->setPosition(270, 480);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(board);
        harness.runScene(scene);
    }

    // Frames until the rules are idle again.
    int finish(LevelLogic& logic) {
        int frames = 0;
        while (logic.isBusy() && frames < 120) {
            harness.frame();
            ++frames;
        }
        return frames;
    }
};

// Right, left, right...: one whole move per iteration; `steps` counts the
// step reports.
void swipeBackAndForth(benchmark::State& state, Stage& stage, LevelLogic& logic, const int& steps) {
    long frames = 0;
    bool right = true;
    for (auto _ : state) {
        logic.swipe(right ? DIRECTION_RIGHT : DIRECTION_LEFT);
        frames += stage.finish(logic);
        right = !right;
    }
    if (steps != static_cast<int>(state.iterations())) state.SkipWithError("a move did not complete");
    state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["log_lines"] = static_cast<double>(engine::Log::lines().size());
}

void BM_ClassicMove5x5(benchmark::State& state) {
    Stage stage(
        "{\"contents\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25],"
        "\"initialSelected\":{\"x\":2,\"y\":2}}");
    std::unique_ptr<LevelLogic> logic;
    int steps = 0;
    logic = std::make_unique<LevelLogic>(stage.board, [&](int, direction) {
        ++steps;
        if (logic->didwin()) logic->doWinActionForAllTiles();
        logic->excludeHighestTiles(true);
    });
    logic->excludeHighestTiles(true);
    swipeBackAndForth(state, stage, *logic, steps);
}
BENCHMARK(BM_ClassicMove5x5)->Unit(benchmark::kMicrosecond);

void BM_GoldMove5x5(benchmark::State& state) {
    // Light tiles only go up from 1 and the dark tiles sit below 0, so the
    // two light tiles the marker shuttles between never turn gold.
    Stage stage(
        "{\"contents\":[1,\"b-1\",1,\"b-2\",1,\"b-3\",1,\"b-4\",1,\"b-5\",1,\"b-6\",1,1,\"b-7\","
        "1,\"b-8\",1,\"b-9\",1,\"b-10\",1,\"b-11\",1,\"d0\"],\"initialSelected\":{\"x\":2,\"y\":2}}");
    std::unique_ptr<LevelMode2Logic> logic;
    int steps = 0;
    logic = std::make_unique<LevelMode2Logic>(stage.board, [&](int, direction) {
        ++steps;
        if (logic->didwin()) {
            logic->doWinActionForAllTiles();
            logic->moveBoardUp();
        }
        logic->excludeBrickTiles();
    });
    logic->excludeBrickTiles();
    swipeBackAndForth(state, stage, *logic, steps);
}
BENCHMARK(BM_GoldMove5x5)->Unit(benchmark::kMicrosecond);

// The core's whole turn (the step and its checks: win test, gold forming),
// right and left on the boards above; classic adds the highest value the
// screen marks after it.
template <class Board, class AfterTurn>
void coreBackAndForth(benchmark::State& state, Board board, AfterTurn after) {
    bool right = true;
    for (auto _ : state) {
        const puzzle::Turn turn = board.turn(right ? puzzle::Right : puzzle::Left);
        benchmark::DoNotOptimize(turn);
        after(board);
        right = !right;
    }
}

puzzle::Layout<int> layout5x5(bool gold) {
    puzzle::Layout<int> l;
    l.side = 5;
    l.start = 2 * 5 + 2;
    for (int i = 0; i < 25; ++i) {
        l.value[i] = gold ? (i % 2 ? -(i + 1) / 2 : 1) : i + 1;
        l.kind[i] = gold && i % 2 ? puzzle::Kind::Dark : puzzle::Kind::Light;
    }
    if (gold) l.kind[24] = puzzle::Kind::Dead;
    return l;
}

void BM_CoreClassicTurn5x5(benchmark::State& state) {
    coreBackAndForth(state, puzzle::ClassicBoard<int>(layout5x5(false)),
                     [](puzzle::ClassicBoard<int>& b) { benchmark::DoNotOptimize(b.highest()); });
}
BENCHMARK(BM_CoreClassicTurn5x5)->Unit(benchmark::kNanosecond);

void BM_CoreGoldTurn5x5(benchmark::State& state) {
    puzzle::GoldBoard<int> board(layout5x5(true));
    board.formStartGold();
    coreBackAndForth(state, board, [](puzzle::GoldBoard<int>&) {});
}
BENCHMARK(BM_CoreGoldTurn5x5)->Unit(benchmark::kNanosecond);

}  // namespace
