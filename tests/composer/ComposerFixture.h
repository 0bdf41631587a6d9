#pragma once
// The composer's screens on the stack as the game puts them (main menu 1,
// mode selection 2, list 3, editor 4, test play 5), the composed stores
// written and read as JSON, and the tiles of a board by cell.
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <variant>

#include "../screens/PlayFixture.h"
#include "Composer/LevelComposeMode2Page.h"
#include "Composer/LevelComposeMode2PlayPage.h"
#include "Composer/LevelComposePage.h"
#include "Composer/LevelComposePlayPage.h"
#include "Composer/LevelComposedModeSelect.h"
#include "Composer/LevelsComposedMode2Page.h"
#include "Composer/LevelsComposedPage.h"
#include "Data/LevelComposeData.h"
#include "Menus/LevelsTile.h"
#include "Menus/MainMenuPage.h"
#include "json/Json.h"

namespace composer_test {

// A classic record as the store writes it.
inline std::string classicRecord(int number, const std::string& contents, int x, int y) {
    return "{\"number------------------\":" + std::to_string(number) + ",\"contents\":[" + contents +
           "],\"initialSelected\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}}";
}
// n classic 3 x 3 records, joined as the store keeps them.
inline std::string classicList(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + classicRecord(i + 1, "1,2,1,0," + std::to_string(i) + ",0,1,2,1", 1, 0);
    return s;
}

class ComposerTest : public screens_test::PlayTest {
protected:
    void TearDown() override {
        PlayTest::TearDown();
        GameConfig::resetForTests();
    }

    // Main menu and mode selection below a new screen, as the game stacks them.
    void runComposerStack() {
        if (director()->getRunningScene()) {
            director()->popToSceneStackLevel(1);
            harness->frame();
        }
        harness->runScene(MainMenuPage::createScene());
        director()->pushScene(LevelComposedModeSelect::createScene());
        harness->frame();
    }
    template <class T>
    T* openList() {
        runComposerStack();
        director()->pushScene(T::createScene());
        harness->frame();
        return top<T>();
    }
    // An editor at stack level 4 above a list of its mode.
    template <class Editor, class List>
    Editor* openEditor(int templateIndex) {
        openList<List>();
        director()->pushScene(Editor::createSceneWithNumOfRowsAndColumns(templateIndex));
        harness->frame();
        return top<Editor>();
    }
    // Lets moves, value changes and pushes land, in coarse frames.
    void settle(double seconds = 0.6) {
        for (double t = 0; t < seconds; t += engine::Director::kMaxDt)
            harness->frame(engine::Director::kMaxDt);
    }

    static TrelvoTile* tileAt(Board* board, int row, int column) {
        return board->getTileAt(tilePosition(row, column));
    }
    static tilePosition activeCell(Board* board) {
        TrelvoTile* t = board->getActiveTile();
        return t ? t->getTilePosition() : tilePosition(-1, -1);
    }
    static std::string label(TrelvoTile* t) { return t ? t->getValueLabel()->getString() : "<none>"; }

    // The stored list of a key read back as a JSON array (null when it does not parse).
    rapidjson::Document storedList(const char* key) {
        rapidjson::Document doc;
        json::parse("[" + settings()->getStringForKey(key) + "]", doc);
        return doc;
    }
    // "x,y" of a record's "initialSelected".
    static std::string startOf(const rapidjson::Value& record) {
        const auto& s = record["initialSelected"];
        return std::to_string(s["x"].GetInt()) + "," + std::to_string(s["y"].GetInt());
    }
    // The record's "contents" as text: integers plain, strings quoted.
    static std::string contentsOf(const rapidjson::Value& record) {
        std::string out;
        for (const auto& v : record["contents"].GetArray()) {
            if (!out.empty()) out += ',';
            out += v.IsInt() ? std::to_string(v.GetInt()) : "\"" + std::string(v.GetString()) + "\"";
        }
        return out;
    }
    // The same two, read from a record's decoded values.
    static std::string startOf(const LevelDataModel& record) {
        const int n = BoardData::getNumberOfRowsOrColumnsWithSize(
            static_cast<int>(record.getValues().contents.cells.size()));
        const tilePosition p = record.getFirstActiveTilePos();
        return std::to_string(p.column) + "," + std::to_string(n - 1 - p.row);
    }
    static std::string contentsOf(const LevelDataModel& record) {
        std::string out;
        for (const BoardCell& cell : record.getValues().contents.cells) {
            if (!out.empty()) out += ',';
            if (const int* number = std::get_if<int>(&cell))
                out += std::to_string(*number);
            else if (const auto* text = std::get_if<std::string>(&cell))
                out += "\"" + *text + "\"";
            else
                out += "?";
        }
        return out;
    }

    // The grid's cell buttons of a list that are on screen.
    static int cellCount(LevelsPage* page) {
        int n = 0;
        for (int slot = 0; slot < 16; ++slot) n += cell(page, slot) != nullptr;
        return n;
    }
    static MRButton* cell(LevelsPage* page, int slot) {
        auto* tile = dynamic_cast<LevelsTile*>(
            page->getCenterView()->getLevelsBoard()->getTileAt(tilePosition(3 - slot / 4, slot % 4)));
        return tile && tile->isVisible() ? tile->getTileButton() : nullptr;
    }

    std::size_t stackLevel() { return director()->getSceneCount(); }

    std::string composerShot(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(QUENBO_TEST_OUTPUT_DIR) / "screens" / "composer";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
};

}  // namespace composer_test
