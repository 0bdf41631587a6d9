// One frame of a scene shaped like the play screen: 25 tiles (a picture with
// a number label each), the active-tile border and 12 running actions.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../tests/common/GameInstall.h"
#include "Engine.h"
#include "backends/null/NullRenderer.h"
#include "testing/Harness.h"
#include "testing/TestPictures.h"

using namespace engine;

namespace {

struct PlayScreen {
    std::string tempDir;
    std::string tile, border, font;

    PlayScreen() {
        std::string res = QUENBO_RESOURCES_DIR;
        tile = res + "/High/TileUnlocked.png";
        border = res + "/High/activeTileBorder.png";
        if (!std::filesystem::exists(tile) || !std::filesystem::exists(border)) {
            std::string pattern = (std::filesystem::temp_directory_path() / "quenbo-bench-XXXXXX").string();
            tempDir = mkdtemp(pattern.data()) ? pattern : "/tmp";
            tile = tempDir + "/tile.png";
            border = tempDir + "/border.png";
            engine::testing::writeSolidPng(tile, 120, 120, {240, 240, 240, 255});
            engine::testing::writeSolidPng(border, 130, 130, {255, 160, 0, 255});
        }
        font = engine::testing::findTestFont();
    }
    ~PlayScreen() {
        if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    }

    Scene* build() {
        Scene* scene = Scene::create();
        Node* board = Node::create();
        board->setContentSize({472, 472});
        board->setAnchorPoint({0.5f, 0.5f});
        board->setPosition(270, 480);
        scene->addChild(board);
        int actions = 0;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                Sprite* t = Sprite::create(tile);
                t->setScale(0.75f);
                t->setPosition(47 + c * 94.0f, 47 + r * 94.0f);
                Label* value = Label::createWithTTF(std::to_string(r * 5 + c + 1), font, 40);
                value->setPosition(t->getContentSize().width / 2, t->getContentSize().height / 2);
                value->setColor(Color3B(60, 60, 60));
                t->addChild(value);
                board->addChild(t);
                // Tiles pulse the way marked tiles do; 11 of them plus the border make 12.
                if (actions < 11) {
                    t->runAction(RepeatForever::create(
                        Sequence::create(EaseInOut::create(ScaleTo::create(0.3f, 0.8f), 2),
                                         EaseInOut::create(ScaleTo::create(0.3f, 0.75f), 2))));
                    ++actions;
                }
            }
        }
        Sprite* marker = Sprite::create(border);
        marker->setPosition(47, 47);
        marker->setScale(0.75f);
        board->addChild(marker, 1);
        marker->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.15f, {94, 0}), CallFunc::create([] {}), MoveBy::create(0.15f, {-94, 0}))));
        // A full-screen swipe listener, as the play screen's gesture has.
        auto* gesture = EventListenerTouchOneByOne::create();
        gesture->onTouchBegan = [](Touch*, Event*) { return true; };
        gesture->onTouchMoved = [](Touch* t, Event*) { benchmark::DoNotOptimize(t->getLocation()); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(gesture, scene);
        return scene;
    }
};

void BM_PlayScreenFrame(benchmark::State& state) {
    PlayScreen screen;
    engine::testing::Harness harness;
    harness.runScene(screen.build());
    harness.touchDown({100, 100});
    Director* d = Director::getInstance();
    auto* null = harness.nullRenderer();
    float x = 100;
    for (auto _ : state) {
        x = x > 400 ? 100 : x + 1;
        d->queueInput({InputEvent::Kind::TouchMove, {x, 100}});
        d->mainLoop(1.0f / 60);
    }
    state.counters["quads"] = null ? null->quads() : 0;
    state.counters["texts"] = null ? null->texts() : 0;
    state.counters["actions"] = static_cast<double>(d->getActionManager()->size());
}
BENCHMARK(BM_PlayScreenFrame);

}  // namespace
