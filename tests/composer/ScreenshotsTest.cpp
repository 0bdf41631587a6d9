// Every composer screen drawn at two sizes into test-output/screens/composer,
// with checks that their texts stay on screen and inside their buttons.
#include <cstdlib>

#include "ComposerFixture.h"

using namespace engine;

namespace {

class ComposerShots : public composer_test::ComposerTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ComposerTest::SetUp();
        reboot(GetParam(), true);
        GameConfig::get().composerEnabled = true;
    }
    std::string sized(const std::string& name) {
        return name + "_" + std::to_string(int(GetParam().width)) + "x" +
               std::to_string(int(GetParam().height));
    }
    void take(const std::string& name) {
        settle();
        Page* page = top<Page>();
        ASSERT_NE(page, nullptr) << name;
        expectTextsInside(page, name);
        expectLabelsInsideButtons(page, name);
        EXPECT_TRUE(harness->capturePng(composerShot(sized(name)))) << name;
    }
    // A button's label no wider than its picture.
    void expectLabelsInsideButtons(Node* n, const std::string& where) {
        if (!n->isVisible()) return;
        if (auto* b = dynamic_cast<MRButton*>(n)) {
            for (Node* c : b->getContentSprite()->getChildren()) {
                auto* l = dynamic_cast<Label*>(c);
                if (!l || l->getString().empty() || !l->isVisible()) continue;
                EXPECT_LE(l->getContentSize().width * l->getScaleX(), b->getContentSize().width + 0.5f)
                    << where << ": \"" << l->getString() << "\" is wider than its button";
            }
        }
        for (Node* c : n->getChildren()) expectLabelsInsideButtons(c, where);
    }
};

TEST_P(ComposerShots, MenuModeSelectAndLists) {
    harness->runScene(MainMenuPage::createScene());
    take("main_menu_compose");
    tapNode(top<MainMenuPage>()->getHeader()->getComposerButton());
    take("mode_select");

    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(17));
    tapNode(buttonWithText(top<LevelComposedModeSelect>()->getCenterView(), "Classic"));
    take("list_classic");
    auto* list = top<LevelsComposedPage>();
    tapNode(buttonWithText(list->getFooter(), "Delete"));
    take("list_classic_delete_mode");

    director()->popScene();
    settings()->setStringForKey(LevelComposeData::kGoldKey,
                                "{\"contents\":[1,\"b1\",\"d0\",1,1,1,1,1,1],"
                                "\"initialSelected\":{\"x\":0,\"y\":2}}");
    settle(0.1);
    tapNode(buttonWithText(top<LevelComposedModeSelect>()->getCenterView(), "Black&White"));
    take("list_gold");
}

TEST_P(ComposerShots, EditorsAndTestPlays) {
    LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(1);
    ASSERT_NE(editor, nullptr);
    tapNode(editor->getPlusButton());
    tapNode(editor->getPlusButton());
    tapNode(tileAt(editor->getGameBoard(), 3, 0));
    take("editor_classic");
    tapNode(editor->getNextButton());
    take("test_play_classic");
    swipeDir(DIRECTION_RIGHT);
    settle(0.3);
    swipeDir(DIRECTION_DOWN);
    take("test_play_classic_moved");

    LevelComposeMode2Page* gold = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(2);
    ASSERT_NE(gold, nullptr);
    tapNode(gold->getPlusButton());
    Board* palette = gold->getTileSelectBoard();
    Board* board = gold->getGameBoard();
    tapNode(tileAt(palette, 0, 1));
    for (int c = 0; c < 5; c += 2) tapNode(tileAt(board, 4, c));
    tapNode(tileAt(palette, 0, 2));
    tapNode(tileAt(board, 0, 0));
    tapNode(tileAt(board, 0, 4));
    take("editor_gold");
    tapNode(gold->getNextButton());
    swipeDir(DIRECTION_UP);
    take("test_play_gold");
}

INSTANTIATE_TEST_SUITE_P(Frames, ComposerShots, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
