// Level data speed: parsing a catalogue and building its board values.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Data/BoardData.h"
#include "Data/LevelsDataModel.h"
#include "Data/UserScoreModel.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"

namespace {

// 320 levels (20 chapters) of every board size, with dark and dead tiles.
std::string catalogue320() {
    std::string text = "[";
    for (int i = 0; i < 320; ++i) {
        const int side = 3 + i % 3;
        if (i) text += ",\n";
        text += "{\"number\":" + std::to_string(i + 1) + ",\"contents\":[";
        for (int cell = 0; cell < side * side; ++cell) {
            if (cell) text += ",";
            if (cell % 7 == 3) text += "\"b" + std::to_string(cell % 4) + "\"";
            else if (cell % 11 == 5) text += "\"d0\"";
            else text += std::to_string((i + cell) % 6);
        }
        text += "],\"initialSelected\":{\"x\":" + std::to_string(i % side) + ",\"y\":" +
                std::to_string((i / side) % side) + "}}";
    }
    return text + "]";
}

void BM_LoadCatalogue320(benchmark::State& state) {
    const std::string text = catalogue320();
    for (auto _ : state) {
        LevelsDataModel catalogue;
        catalogue.setFileDataResponse(text);
        const int n = catalogue.getNumberOfLevels();
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<LevelDataModel> record(catalogue.getLevelDataAtIndex(i));
            benchmark::DoNotOptimize(record->getBoardData());
        }
        if (n != 320) state.SkipWithError("catalogue did not parse");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadCatalogue320)->Unit(benchmark::kMicrosecond);

// Every cell's value string of every level, as boards read them.
void BM_ReadBoardValues320(benchmark::State& state) {
    LevelsDataModel catalogue;
    catalogue.setFileDataResponse(catalogue320());
    std::vector<std::unique_ptr<LevelDataModel>> records;
    for (int i = 0; i < catalogue.getNumberOfLevels(); ++i) records.emplace_back(catalogue.getLevelDataAtIndex(i));
    for (auto _ : state) {
        for (auto& record : records) {
            BoardData* values = record->getBoardData();
            for (int r = 0; r < values->getNumberOfRows(); ++r)
                for (int c = 0; c < values->getNumberOfColumns(); ++c)
                    benchmark::DoNotOptimize(values->getTileValueForAt(tilePosition(r, c)));
        }
    }
}
BENCHMARK(BM_ReadBoardValues320)->Unit(benchmark::kMicrosecond);

// The progress questions of a level-select screen over 300 passed levels.
void BM_ProgressQueries300(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += (i ? "," : "") + std::to_string(i);
    UserScoreModel score(dataResponseCallback(), DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name);
    score.setFileDataResponse(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(score.getHighestPassedLevelPageIndex());
        for (int id = 0; id < 320; ++id) benchmark::DoNotOptimize(score.levelIsPassed(id));
    }
}
BENCHMARK(BM_ProgressQueries300)->Unit(benchmark::kMicrosecond);

}  // namespace
