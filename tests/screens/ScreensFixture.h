#pragma once
// Shared set-up of the screen scenario tests: a headless engine booted the
// way start-up boots it, fresh game singletons, and helpers that find nodes,
// tap them and read what the player sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "App/Screens.h"
#include "Engine.h"
#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/MRSpaceDirector.h"
#include "Services/SharedData.h"
#include "Widgets/MRButton.h"
#include "testing/Harness.h"

namespace screens_test {

inline void resetGameSingletons() {
    MRSpaceDirector::resetForTests();
    AudioManager::resetForTests();
    SharedData::destroyInstance();
    GameConfig::resetForTests();
}

class ScreensTest : public ::testing::Test {
protected:
    void boot(engine::Size frame = {540, 960}, bool pixels = false, unsigned long long seed = 1) {
        harness.reset();
        resetGameSingletons();
        harness = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessConfig{.frame = frame, .seed = seed, .pixels = pixels});
        // As the application does at launch: screens open here without it.
        installScreens();
        auto space = MRSpaceDirector::getInstance();
        engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        engine::Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
    }
    void SetUp() override { boot(); }
    void TearDown() override {
        harness.reset();
        resetGameSingletons();
    }

    engine::Settings* settings() { return engine::Settings::getInstance(); }
    // Passed levels 0 .. n-1 of a progress key.
    void passFirst(const std::string& key, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i);
        settings()->setStringForKey(key, s);
    }
    engine::Director* director() { return engine::Director::getInstance(); }

    // The screen (first child of the running scene) as T, or null.
    template <class T>
    T* top() {
        engine::Scene* s = director()->getRunningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // World-space centre of a node's content rectangle.
    static engine::Vec2 centerOf(const engine::Node* n) {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    // Taps the middle of the node (two frames).
    void tapNode(const engine::Node* n) { harness->tap(centerOf(n)); }

    // A swipe in a direction from the middle of the screen, long enough for
    // the recognizer (a quarter of the width).
    void swipeDir(direction d) {
        engine::Size s = director()->getVisibleSize();
        engine::Vec2 from(s.width / 2, s.height / 2);
        float dist = s.width / 4;
        engine::Vec2 to = from;
        if (d == DIRECTION_RIGHT) to.x += dist;
        if (d == DIRECTION_LEFT) to.x -= dist;
        if (d == DIRECTION_UP) to.y += dist;
        if (d == DIRECTION_DOWN) to.y -= dist;
        harness->swipe(from, to);
    }

    // Every visible label's text under n, in tree order.
    static void collectTexts(const engine::Node* n, std::vector<std::string>& out) {
        if (!n->isVisible()) return;
        if (auto* l = dynamic_cast<const engine::Label*>(n)) out.push_back(l->getString());
        for (const engine::Node* c : n->getChildren()) collectTexts(c, out);
    }
    static std::vector<std::string> textsOf(const engine::Node* n) {
        std::vector<std::string> out;
        if (n) collectTexts(n, out);
        return out;
    }
    static bool showsText(const engine::Node* n, const std::string& text) {
        for (const std::string& t : textsOf(n))
            if (t == text) return true;
        return false;
    }
    // The visible button under n whose label reads text, or null. Looks for
    // the label and climbs to its button (a button's own getLabel() would
    // create a label where there is none).
    static MRButton* buttonWithText(engine::Node* n, const std::string& text) {
        if (!n || !n->isVisible()) return nullptr;
        if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == text) {
            for (engine::Node* p = l->getParent(); p; p = p->getParent())
                if (auto* b = dynamic_cast<MRButton*>(p)) return b;
            return nullptr;
        }
        for (engine::Node* c : n->getChildren())
            if (MRButton* b = buttonWithText(c, text)) return b;
        return nullptr;
    }

    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace screens_test
