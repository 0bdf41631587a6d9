#pragma once
// Shared set-up of the widget tests: a headless engine of a given frame,
// pictures from the size-class folder, fresh game singletons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/GameInstall.h"
#include "../common/NodeGeometry.h"
#include "Engine.h"
#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "Services/SharedData.h"
#include "testing/Harness.h"

namespace widgets_test {

inline void resetGameSingletons() {
    MRSpaceDirector::resetForTests();
    AudioManager::resetForTests();
    SharedData::destroyInstance();
}

// Boots the harness like start-up does: picture folder and content scale of
// the device's size class.
inline std::unique_ptr<engine::testing::Harness> bootHarness(engine::Size frame, bool pixels = false) {
    resetGameSingletons();
    auto h = std::make_unique<engine::testing::Harness>(engine::testing::HarnessConfig{.frame = frame, .pixels = pixels});
    auto space = MRSpaceDirector::getInstance();
    engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
    engine::Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
    return h;
}

class WidgetsTest : public ::testing::Test {
protected:
    void boot(engine::Size frame = {720, 1280}, bool pixels = false) {
        harness.reset();
        harness = bootHarness(frame, pixels);
    }
    void SetUp() override { boot(); }
    void TearDown() override {
        harness.reset();
        resetGameSingletons();
    }

    // A scene holding `node`, run as the root.
    engine::Scene* runWith(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        harness->runScene(scene);
        return scene;
    }

    std::unique_ptr<engine::testing::Harness> harness;
};

// The picture file a sprite shows, "" when none.
inline std::string pictureOf(const engine::Sprite* s) {
    if (!s || !s->getTexture()) return "";
    const std::string& path = s->getTexture()->getPath();
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// World-space centre of a node's content rectangle.
inline engine::Vec2 worldCenter(const engine::Node* n) {
    engine::Size s = n->getContentSize();
    return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

using testgeom::worldRect;

}  // namespace widgets_test
