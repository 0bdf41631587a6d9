// Renders a board showing every tile state to a PNG in the test output, for
// a person to look at: light, dark, gold, dead, highest and active tiles.
#include <filesystem>

#include "BoardTestKit.h"

namespace {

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
}

}  // namespace
