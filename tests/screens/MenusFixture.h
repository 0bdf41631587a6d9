#pragma once
// The menu tests' additions to the screens fixture: catalogues of a chosen
// size (or missing, or broken) in a private resource folder, the main menu
// and level-select screens on the stack as the game puts them, taps queued
// into one frame, and screenshots with pixel probes.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../common/GameInstall.h"
#include "../common/NodeGeometry.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Menus/MainMenuPage.h"
#include "ScreensFixture.h"
#include "Widgets/AletView.h"
#include "backends/sdl/SdlBackend.h"
#include "testing/TempDir.h"

namespace menus_test {

// A catalogue file's content: a number of levels, or no file, or text that
// does not parse, or text of its own, or a FIFO in the file's place.
struct Catalogue {
    enum Kind { kLevels, kMissing, kBroken, kText, kFifo } kind = kLevels;
    int levels = 0;
    std::string text;
    static Catalogue of(int n) { return {kLevels, n, ""}; }
    static Catalogue missing() { return {kMissing, 0, ""}; }
    static Catalogue broken() { return {kBroken, 0, ""}; }
    static Catalogue withText(std::string text) { return {kText, 0, std::move(text)}; }
    static Catalogue fifo() { return {kFifo, 0, ""}; }
};

// "540x960": names the frame tables' cases.
inline std::string frameName(const ::testing::TestParamInfo<engine::Size>& info) {
    return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
}

inline std::string shotDir() { return std::string(QUENBO_TEST_OUTPUT_DIR) + "/screens"; }

class MenusTest : public screens_test::ScreensTest {
protected:
    // Boots on a resource folder that links the shipped pictures, fonts and
    // sounds and holds catalogues of the given kinds (the shipped records
    // repeated to the asked length).
    void bootWithCatalogues(Catalogue classic, Catalogue gold, engine::Size frame = {540, 960}) {
        namespace fs = std::filesystem;
        harness.reset();
        screens_test::resetGameSingletons();
        resources = std::make_unique<engine::testing::TempDir>("quenbo-menus");
        const fs::path shipped = QUENBO_RESOURCES_DIR;
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.is_directory())
                fs::create_directory_symlink(e.path(), fs::path(resources->path()) / e.path().filename());
        writeCatalogue("levels.json", shipped / "levels.json", classic);
        writeCatalogue("levels_mode2.json", shipped / "levels_mode2.json", gold);

        harness = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessConfig{.frame = frame, .resources = resources->path()});
        installScreens();
        applySizeClass();
    }

    // Boots on the shipped resources with pixels drawn through SDL.
    void bootForPixels(engine::Size frame) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        boot(frame, true);
    }

    void applySizeClass() {
        auto space = MRSpaceDirector::getInstance();
        engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        director()->setContentScaleFactor(space->getContentScaleFactor());
    }

    MainMenuPage* openMainMenu() {
        harness->runScene(MainMenuPage::createScene());
        return top<MainMenuPage>();
    }
    // The level-select screen above the main menu (stack level 2).
    template <class T>
    T* openLevels() {
        openMainMenu();
        director()->pushScene(T::createScene());
        harness->frame();
        return top<T>();
    }

    // Two taps on the node whose four touch events all land in one frame,
    // as when a frame stalls under a quick double tap.
    void doubleTapInOneFrame(const engine::Node* n) {
        const engine::Vec2 p = centerOf(n);
        for (auto kind : {engine::InputEvent::Kind::TouchDown, engine::InputEvent::Kind::TouchUp,
                          engine::InputEvent::Kind::TouchDown, engine::InputEvent::Kind::TouchUp})
            director()->queueInput(engine::InputEvent{kind, p});
        harness->frame();
    }

    static MRButton* pageButton(LevelsPage* page, int tag) {
        return page->getCenterView()->getTopView()->getButtonWithTag(tag);
    }
    // The grid's button of slot 1-16 (counted from the top left), or null.
    static MRButton* levelButton(LevelsPage* page, int slot) {
        const int s = slot - 1;
        auto* tile = dynamic_cast<LevelsTile*>(
            page->getCenterView()->getLevelsBoard()->getTileAt(tilePosition(3 - s / 4, s % 4)));
        return tile ? tile->getTileButton() : nullptr;
    }
    static int levelButtonCount(LevelsPage* page) {
        int n = 0;
        for (int slot = 1; slot <= 16; ++slot) n += levelButton(page, slot) != nullptr;
        return n;
    }

    // Writes the frame to test-output/screens/<name>.png.
    void shot(const std::string& name) {
        std::filesystem::create_directories(shotDir());
        const std::string path = shotDir() + "/" + name + ".png";
        ASSERT_TRUE(harness->capturePng(path)) << path;
    }
    // The drawn pixel at a point (origin bottom left); pixels mode only.
    engine::Color4B pixel(engine::Vec2 p) {
        auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(director()->getRenderer());
        if (!r) return {};
        const float h = director()->getVisibleSize().height;
        return r->readPixel(static_cast<int>(p.x), static_cast<int>(h - 1 - p.y));
    }

    // World rectangle of a node's content.
    static engine::Rect worldRect(const engine::Node* n) { return testgeom::worldRect(n); }

    std::unique_ptr<engine::testing::TempDir> resources;

private:
    void writeCatalogue(const std::string& name, const std::filesystem::path& shipped, Catalogue c) {
        if (c.kind == Catalogue::kMissing) return;
        if (c.kind == Catalogue::kBroken) {
            resources->write(name, "[{\"number\": 1, \"contents\": [\"1\",");
            return;
        }
        if (c.kind == Catalogue::kText) {
            resources->write(name, c.text);
            return;
        }
        if (c.kind == Catalogue::kFifo) {
            ASSERT_EQ(::mkfifo(resources->file(name).c_str(), 0600), 0) << name;
            return;
        }
        rapidjson::Document src;
        src.Parse(engine::testing::readBytes(shipped.string()).c_str());
        ASSERT_TRUE(src.IsArray() && src.Size() > 0) << shipped;
        rapidjson::Document out(rapidjson::kArrayType);
        for (int i = 0; i < c.levels; ++i) {
            rapidjson::Value v(src[static_cast<rapidjson::SizeType>(i) % src.Size()], out.GetAllocator());
            out.PushBack(v, out.GetAllocator());
        }
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        out.Accept(w);
        resources->write(name, buf.GetString());
    }
};

}  // namespace menus_test
