// Hints and perfect wins in the real binary: the answer comes from the
// worker thread while the game runs, a hinted win is passed but not perfect,
// an unhinted win in par is both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../common/GamePoints.h"
#include "E2eSupport.h"
#include "ShotProbes.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"

using namespace e2e;

namespace {

constexpr float kW = 540, kH = 960;

struct FlowCase {
    const char* name;
    bool askHint;
    const char* perfect;  // "lpar" afterwards
};

class HintFlow : public ::testing::TestWithParam<FlowCase> {};

}  // namespace

TEST_P(HintFlow, FirstLevelWonInPar) {
    const gamepoints::GamePoints p = gamepoints::measure({kW, kH});
    const fs::path dir = outDir(std::string("hint_") + GetParam().name);
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"tutorial":true})";
    std::string script = "wait 0.5\ntap " + p.classic.str() + "\nwait 1\ntap " + p.firstCell.str() +
                         "\nwait 1\nshot before\n";
    if (GetParam().askHint) script += "tap " + p.hint.str() + "\nwait 0.5\nshot hint\n";
    // Level 1's shipped solution, which is also what the hint leads along.
    script += gamepoints::swipesFor("DLD", p) + "wait 0.5\nback\nwait 1\n";
    const RunResult run = runQuenbo({"--headless", "--size", "540x960", "--settings", settings.string(), "--shots",
                                     (dir / "shots").string(), "--script", writeScript(dir, script).string()},
                                    dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(storedString(settings, SettingsKeys::lpass.name), "0");
    EXPECT_EQ(storedString(settings, SettingsKeys::lpar.name), GetParam().perfect);
    if (GetParam().askHint) {
        auto changed = [&dir](const std::vector<gamepoints::Point>& at) {
            return differing(probeShot(dir / "shots" / "before.png", {kW, kH}, at),
                             probeShot(dir / "shots" / "hint.png", {kW, kH}, at));
        };
        // Densely around the board's middle, where the marker's tile is.
        std::vector<gamepoints::Point> board;
        for (int y = -150; y <= 150; y += 6)
            for (int x = -150; x <= 150; x += 6) board.push_back({p.boardCenter.x + x, p.boardCenter.y + y});
        EXPECT_GT(changed(board), 0) << "the hint's arrow never showed";
        std::vector<gamepoints::Point> elsewhere;
        for (const auto& q : probeGrid(kW, kH))
            if (std::abs(q.x - p.boardCenter.x) > 160 || std::abs(q.y - p.boardCenter.y) > 160) elsewhere.push_back(q);
        EXPECT_EQ(changed(elsewhere), 0) << "more changed than the arrow";
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutHint, HintFlow,
                         ::testing::Values(FlowCase{"hinted", true, "<absent>"}, FlowCase{"perfect", false, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });
