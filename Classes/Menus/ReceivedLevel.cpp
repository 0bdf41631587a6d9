#include "Menus/ReceivedLevel.h"

#include "Data/LevelComposeData.h"
#include "Data/LevelDataModel.h"
#include "Menus/MainMenuPage.h"
#include "Play/LevelScene.h"
#include "Services/SharedData.h"
#include "code/LevelCode.h"
#include "scene/Director.h"

using namespace engine;

bool openReceivedCode(const std::string& code) {
    const puzzle::code::Decoded decoded = puzzle::code::decode(code);
    auto refuse = [] {
        SharedData::getInstance()->menuNotice = puzzle::code::kNotALevel;
        // On the menu already (a link followed while the game runs): at once.
        if (Scene* scene = Director::getInstance()->getRunningScene())
            for (Node* child : scene->getChildren())
                if (auto* menu = dynamic_cast<MainMenuPage*>(child)) menu->showNotice();
        return false;
    };
    if (decoded.verdict != puzzle::code::Verdict::Ok) return refuse();
    puzzle::Layout<int> layout;
    layout.side = decoded.layout.side;
    layout.start = decoded.layout.start;
    for (int i = 0; i < layout.cells(); ++i) {
        layout.value[static_cast<size_t>(i)] = decoded.layout.value[static_cast<size_t>(i)];
        layout.kind[static_cast<size_t>(i)] = decoded.layout.kind[static_cast<size_t>(i)];
    }
    // Played at once; "Best P" comes when the solver has proven it.
    std::unique_ptr<LevelDataModel> level = LevelDataModel::fromLayout(layout, -1);
    if (!level) return refuse();
    const bool gold = decoded.gold;
    OutsideLevel outside;
    outside.title = kReceivedTitle;
    outside.keep = [layout, gold] {
        // The start as the composed list's records hold it.
        std::unique_ptr<LevelDataModel> record = LevelDataModel::fromLayout(layout, -1);
        if (!record || !record->getBoardData()) return false;
        LevelComposeData store(DATA_SOURCE_SETTINGS,
                               gold ? LevelComposeData::kGoldKey : LevelComposeData::kClassicKey);
        return store.saveLevelWithLayout(layout, record->getBoardData());
    };
    LevelScene* screen = nullptr;
    Scene* scene = LevelScene::outsideScene(std::move(level), gold ? GAME_MODE_GOLD : GAME_MODE_CLASSIC,
                                            std::move(outside), &screen);
    if (!scene || !screen) return refuse();
    screen->proveCode(code);
    Director::getInstance()->pushScene(scene);
    return true;
}
