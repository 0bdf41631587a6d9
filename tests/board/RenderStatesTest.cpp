// Renders a board showing every tile state to a PNG in the test output, for
// a person to look at: light, dark, gold, dead, highest and active tiles;
// probes on the frame check that each state shows its own picture.
#include <filesystem>

#include "../common/GameInstall.h"
#include "../common/PixelProbes.h"
#include "BoardTestKit.h"

namespace {

// The pictures' face colours, averaged over their patterns.
const engine::Color3B kLightFace(84, 112, 132);
const engine::Color3B kDarkFace(56, 54, 56);
const engine::Color3B kGoldFace(228, 178, 62);
const engine::Color3B kHighestFace(226, 131, 74);

struct TileLook {
    tilePosition at;
    const char* state;
    engine::Color3B face;
    bool showsValue;
};

TEST(RenderStates, EveryTileStateToPng) {
    engine::testing::Harness h({.frame = {540, 960}, .pixels = true});
    if (h.logContains("no SDL offscreen renderer")) GTEST_SKIP() << "no SDL offscreen renderer here";
    // As at start-up: the size-class folder and its content scale.
    MRSpaceDirector::resetForTests();
    auto metrics = MRSpaceDirector::getInstance();
    engine::Files::getInstance()->setSearchPaths(metrics->getResourceSearchPaths());
    engine::Director::getInstance()->setContentScaleFactor(metrics->getContentScaleFactor());

    rapidjson::Document doc;
    // Top row: light, dark, gold (from a light and a dark tile);
    // middle: dead, highest, active; bottom: active marker's neighbours.
    doc.Parse(boardtest::level({"1", "b2", "3", "d0", "9", "4", "b5", "7", "9"}, 2, 1).c_str());
    LevelDataModel record(doc);
    BoardData* data = record.getBoardData();
    data->halfHeightLimit = false;
    data->setParentSize({540 * 0.875f, 600});

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(246, 241, 236, 255)), -1);
    Board* board = Board::createWithBoardData(data);
    board->setPosition(270, 430);
    scene->addChild(board);
    h.runScene(scene);

    board->getTileAt(tilePosition(2, 2))->setAsBrick(true);
    board->getTileAt(tilePosition(0, 0))->setAsBrick(true);  // a dark tile turned gold
    board->getTileAt(tilePosition(1, 1))->markAsHighest(true);
    board->getTileAt(tilePosition(0, 2))->markAsHighest(true);

    const char* captions[3][3] = {{"dark, gold", "light", "highest"},
                                  {"dead", "highest", "active"},
                                  {"light", "dark", "gold"}};
    const engine::Size cell = board->getTileSize();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            engine::Label* caption = engine::Label::createWithTTF(captions[r][c], "fonts/kalinga_2.ttf", 24);
            const bool onDark = board->getTileAt(tilePosition(r, c))->isBlack() &&
                                !board->getTileAt(tilePosition(r, c))->isBrick();
            caption->setColor(onDark ? engine::Color3B(235, 235, 235) : engine::Color3B(60, 50, 50));
            const engine::Vec2 centre = board->getTilePositionAt(tilePosition(r, c));
            caption->setPosition(centre.x, centre.y + cell.height * 0.36f);
            board->addChild(caption, 20);
        }
    engine::Label* title = engine::Label::createWithTTF("Tile states (the border marks the active tile)",
                                                        "fonts/kalinga_2.ttf", 26);
    title->setColor(engine::Color3B(60, 50, 50));
    title->setPosition(270, 800);
    scene->addChild(title);
    h.advance(0.5);  // pulses and tints settle

    const std::string dir = QUENBO_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/board_tile_states.png";
    ASSERT_TRUE(h.capturePng(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "tile states drawn to " << path << "\n";

    const TileLook looks[] = {
        {tilePosition(2, 0), "light", kLightFace, true},     {tilePosition(2, 1), "dark", kDarkFace, true},
        {tilePosition(2, 2), "gold", kGoldFace, true},       {tilePosition(1, 0), "dead", kGoldFace, false},
        {tilePosition(1, 1), "highest", kHighestFace, true}, {tilePosition(1, 2), "active", kLightFace, true},
        {tilePosition(0, 0), "dark, gold", kGoldFace, true}, {tilePosition(0, 1), "light", kLightFace, true},
        {tilePosition(0, 2), "highest", kHighestFace, true},
    };
    for (const TileLook& look : looks) {
        SCOPED_TRACE(look.state);
        TrelvoTile* tile = board->getTileAt(look.at);
        const engine::Vec2 centre = board->convertToWorldSpace(board->getTilePositionAt(look.at));
        // Left of the value and below the caption.
        const engine::Vec2 face(centre.x - 0.3f * cell.width, centre.y - 0.25f * cell.height);
        const engine::Color4B seen = probes::meanAround(face, 4);
        EXPECT_LE(probes::distance(seen, look.face), 12) << probes::show(seen);
        engine::Label* value = tile->getValueLabel();
        const engine::Size vs = value->getContentSize();
        const engine::Rect box = value->getNodeToWorldTransform().applyToRect(
            engine::Rect(0.25f * vs.width, 0.2f * vs.height, 0.5f * vs.width, 0.6f * vs.height));
        const int ink = probes::inkIn(box, look.face, 50);
        if (look.showsValue)
            EXPECT_GT(ink, 20) << "no value drawn";
        else
            EXPECT_EQ(ink, 0) << "a value drawn";
    }
    // The active tile's white border runs round the inside of its cell,
    // where the other tiles show their picture's edge.
    auto rim = [&](tilePosition p) {
        const engine::Vec2 centre = board->convertToWorldSpace(board->getTilePositionAt(p));
        return probes::at(centre.x - 0.45f * cell.width, centre.y);
    };
    const engine::Color3B white(255, 255, 255);
    EXPECT_LE(probes::distance(rim(tilePosition(1, 2)), white), 3) << probes::show(rim(tilePosition(1, 2)));
    EXPECT_GT(probes::distance(rim(tilePosition(0, 1)), white), 60) << probes::show(rim(tilePosition(0, 1)));
}

}  // namespace
