// The composer's entry in the main menu, the mode selection and the
// composed lists: paging, playing, new levels, delete mode, and stores that
// do not read.
#include <typeinfo>

#include "ComposerFixture.h"
#include "Services/NativeHelper.h"
#include "code/LevelCode.h"
#include "record/SettingsKeys.h"

using namespace engine;

namespace {

class ListsTest : public composer_test::ComposerTest {
protected:
    const std::type_info& screenType() {
        Page* page = top<Page>();
        return page ? typeid(*page) : typeid(void);
    }
    int logCount(const std::string& fragment) {
        int n = 0;
        for (const std::string& line : harness->log()) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(ListsTest, TheMainMenuOffersComposeOnlyWhenTheComposerIsOn) {
    harness->runScene(MainMenuPage::createScene());
    auto* menu = top<MainMenuPage>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(buttonWithText(menu->getHeader(), "Compose"), nullptr);
    const std::size_t plainChildren = menu->getHeader()->getChildrenCount();

    GameConfig::get().composerEnabled = true;
    harness->runScene(MainMenuPage::createScene());
    menu = top<MainMenuPage>();
    MRButton* compose = buttonWithText(menu->getHeader(), "Compose");
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose, menu->getHeader()->getComposerButton());
    EXPECT_EQ(menu->getHeader()->getChildrenCount(), plainChildren + 1);
    // Two taps in one frame open one mode selection.
    const Vec2 p = centerOf(compose);
    for (auto kind : {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchUp, InputEvent::Kind::TouchDown,
                      InputEvent::Kind::TouchUp})
        director()->queueInput(InputEvent{kind, p});
    harness->frames(3);
    EXPECT_EQ(screenType(), typeid(LevelComposedModeSelect));
    EXPECT_EQ(stackLevel(), 2u);
}

struct ModeCase {
    const char* text;
    const std::type_info& list;
    const char* title;
};

class ModeSelect : public ListsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSelect, EachModeButtonOpensItsListAtLevelThree) {
    const ModeCase& c = GetParam();
    runComposerStack();
    auto* select = top<LevelComposedModeSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(showsText(select->getHeader(), "Game Mode"));
    MRButton* b = buttonWithText(select->getCenterView(), c.text);
    ASSERT_NE(b, nullptr);
    tapNode(b);
    EXPECT_EQ(screenType(), c.list);
    EXPECT_EQ(stackLevel(), 3u);
    EXPECT_TRUE(showsText(top<Page>()->getHeader(), c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSelect,
    ::testing::Values(ModeCase{"Classic", typeid(LevelsComposedPage), "Dev Classic"},
                      ModeCase{"Black&White", typeid(LevelsComposedMode2Page), "Dev Mode2"}),
    [](const auto& info) { return std::string(info.param.text[0] == 'C' ? "classic" : "gold"); });

TEST_F(ListsTest, ModeLabelsFitTheirButtons) {
    runComposerStack();
    auto* select = top<LevelComposedModeSelect>();
    for (const char* text : {"Classic", "Black&White"}) {
        MRButton* b = buttonWithText(select->getCenterView(), text);
        ASSERT_NE(b, nullptr) << text;
        const Label* l = b->getLabel();
        EXPECT_LE(l->getContentSize().width * l->getScaleX(), b->getContentSize().width) << text;
    }
}

TEST_F(ListsTest, AnEmptyStoreShowsNoCellsAndFiveLevelsShowOnePageTheThirdPlaysTheThirdLevel) {
    auto* list = openList<LevelsComposedPage>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cellCount(list), 0);
    director()->popScene();
    harness->frame();

    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(5));
    director()->pushScene(LevelsComposedPage::createScene());
    harness->frame();
    list = top<LevelsComposedPage>();
    EXPECT_EQ(cellCount(list), 5);
    EXPECT_EQ(list->getCenterView()->getTopView()->numberOfPages, 1);
    tapNode(cell(list, 2));
    auto* play = top<LevelScene>();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->getIsComposePlay());
    EXPECT_EQ(play->getLevelData()->getLevelIndex(), 2);
    EXPECT_EQ(label(tileAt(play->getGameBoard(), 1, 1)), "2");
    EXPECT_EQ(stackLevel(), 4u);
}

TEST_F(ListsTest, SeventeenLevelsGiveTwoPagesAndTheSecondOpens) {
    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(17));
    auto* list = openList<LevelsComposedPage>();
    ASSERT_NE(list, nullptr);
    LevelsCenterViewTop* pager = list->getCenterView()->getTopView();
    EXPECT_EQ(pager->numberOfPages, 2);
    EXPECT_EQ(cellCount(list), 16);
    tapNode(pager->getButtonWithTag(1));
    EXPECT_EQ(pager->selectedPage, 1);
    EXPECT_EQ(cellCount(list), 1);
    EXPECT_EQ(list->getLockedChapterAlert(), nullptr);
    tapNode(cell(list, 0));
    auto* play = top<LevelScene>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getLevelData()->getLevelIndex(), 16);
}

struct NewLevelCase {
    int tag;
    int tiles;
};

class NewLevel : public ListsTest, public ::testing::WithParamInterface<NewLevelCase> {};

TEST_P(NewLevel, ANewLevelButtonOpensTheEditorOnItsTemplateAtLevelFour) {
    const NewLevelCase& c = GetParam();
    for (bool gold : {false, true}) {
        LevelsComposedPage* list =
            gold ? openList<LevelsComposedMode2Page>() : openList<LevelsComposedPage>();
        ASSERT_NE(list, nullptr);
        MRButton* b = c.tag == 0   ? list->getNewLevelButton()
                      : c.tag == 1 ? list->getNewLevelButton4()
                                   : list->getNewLevelButton5();
        EXPECT_TRUE(showsText(b, std::to_string(c.tiles == 9 ? 3 : c.tiles == 16 ? 4 : 5)));
        tapNode(b);
        auto* editor = top<LevelComposePage>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(dynamic_cast<LevelComposeMode2Page*>(editor) != nullptr, gold);
        EXPECT_EQ(editor->getTemplateIndex(), c.tag);
        EXPECT_EQ(editor->getGameBoard()->getNumberOfTiles(), c.tiles);
        EXPECT_EQ(stackLevel(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewLevel,
                         ::testing::Values(NewLevelCase{0, 9}, NewLevelCase{1, 16}, NewLevelCase{2, 25}));

TEST_F(ListsTest, DeleteIsOfferedOnlyOnTheClassicListOfTheComposerBuild) {
    auto* list = openList<LevelsComposedPage>();
    EXPECT_EQ(buttonWithText(list->getFooter(), "Delete"), nullptr);
    GameConfig::get().composerEnabled = true;
    list = openList<LevelsComposedPage>();
    EXPECT_NE(buttonWithText(list->getFooter(), "Delete"), nullptr);
    auto* gold = openList<LevelsComposedMode2Page>();
    EXPECT_EQ(buttonWithText(gold->getFooter(), "Delete"), nullptr);
}

TEST_F(ListsTest, DeleteModeDeletesTheTappedLevelAndLeaves) {
    GameConfig::get().composerEnabled = true;
    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(3));
    auto* list = openList<LevelsComposedPage>();
    MRButton* del = buttonWithText(list->getFooter(), "Delete");
    ASSERT_NE(del, nullptr);
    tapNode(del);
    EXPECT_TRUE(list->isDeleteMode());
    EXPECT_TRUE(showsText(list->getHeader(), "DELETE LEVEL"));
    tapNode(cell(list, 0));
    EXPECT_FALSE(list->isDeleteMode());
    EXPECT_TRUE(showsText(list->getHeader(), "Composed Level"));
    EXPECT_EQ(stackLevel(), 3u);
    EXPECT_EQ(cellCount(list), 2);
    rapidjson::Document stored = storedList(LevelComposeData::kClassicKey);
    ASSERT_EQ(stored.Size(), 2u);
    EXPECT_EQ(stored[0][LevelComposeData::kNumberMember].GetInt(), 2);

    // Toggled off again, a tap plays.
    tapNode(del);
    tapNode(del);
    tapNode(cell(list, 0));
    EXPECT_NE(top<LevelScene>(), nullptr);
}

TEST_F(ListsTest, DeletingTheLastLevelEmptiesTheGrid) {
    GameConfig::get().composerEnabled = true;
    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(1));
    auto* list = openList<LevelsComposedPage>();
    ASSERT_EQ(cellCount(list), 1);
    tapNode(buttonWithText(list->getFooter(), "Delete"));
    tapNode(cell(list, 0));
    EXPECT_EQ(settings()->getStringForKey(LevelComposeData::kClassicKey), "");
    EXPECT_EQ(cellCount(list), 0);
    EXPECT_EQ(list->getCenterView()->getTopView()->numberOfPages, 0);
}

TEST_F(ListsTest, AStoreThatDoesNotParseShowsAnEmptyListAndLogsOneLine) {
    const std::string broken = composer_test::classicList(2) + ",{";
    for (bool gold : {false, true}) {
        const char* key = gold ? LevelComposeData::kGoldKey : LevelComposeData::kClassicKey;
        settings()->setStringForKey(key, broken);
        const int before = logCount("GetParseError");
        LevelsComposedPage* list =
            gold ? openList<LevelsComposedMode2Page>() : openList<LevelsComposedPage>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(cellCount(list), 0) << key;
        EXPECT_EQ(logCount("GetParseError") - before, 1) << key;
        EXPECT_EQ(settings()->getStringForKey(key), broken);
    }
}

TEST_F(ListsTest, ADeleteOnAStoreThatStoppedParsingKeepsTheTextAndSaysNothingWasDeleted) {
    GameConfig::get().composerEnabled = true;
    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(2));
    auto* list = openList<LevelsComposedPage>();
    ASSERT_EQ(cellCount(list), 2);
    tapNode(buttonWithText(list->getFooter(), "Delete"));
    // Spoiled behind the list's back (another copy of the game, a hand edit).
    const std::string broken = composer_test::classicList(2) + ",{";
    settings()->setStringForKey(LevelComposeData::kClassicKey, broken);
    tapNode(cell(list, 1));
    EXPECT_EQ(settings()->getStringForKey(LevelComposeData::kClassicKey), broken);
    EXPECT_TRUE(showsText(list->getHeader(), "Nothing deleted"));
    EXPECT_FALSE(showsText(list->getHeader(), "Composed Level"));
    EXPECT_FALSE(list->isDeleteMode());
    EXPECT_EQ(cellCount(list), 0);
}

TEST_F(ListsTest, APlayedComposedLevelIsWonWithoutProgressOrAdverts) {
    settings()->setStringForKey(LevelComposeData::kClassicKey,
                                composer_test::classicRecord(1, "1,1,1,1,0,1,1,1,1", 1, 2));
    auto* list = openList<LevelsComposedPage>();
    tapNode(cell(list, 0));
    auto* play = top<LevelScene>();
    ASSERT_NE(play, nullptr);
    play->swipe(DIRECTION_UP);
    settle(0.4);
    waitForWinAlert();
    EXPECT_NE(play->getWinAlert(), nullptr);
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpass), "");
    EXPECT_EQ(hostCallCount("showIntertitialAds"), 0);
}

}  // namespace

// Share level, in both lists: the next tapped level goes to the host's share
// as its link and code (the code is that level's), then a tap plays again.
TEST_F(ListsTest, ShareLevelHandsTheTappedLevelsLinkAndCodeThenTapsPlayAgain) {
    GameConfig::get().shareLink = "https://example.org/q";
    harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal", NativeHelper::kStringArg,
                                   nullptr);
    settings()->setStringForKey(LevelComposeData::kClassicKey, composer_test::classicList(3));
    auto* list = openList<LevelsComposedPage>();
    ASSERT_NE(list, nullptr);
    MRButton* share = buttonWithText(list->getFooter(), LevelScene::kShareLevelText);
    ASSERT_NE(share, nullptr);
    tapNode(share);
    EXPECT_TRUE(list->isShareMode());
    tapNode(cell(list, 2));
    EXPECT_FALSE(list->isShareMode());
    EXPECT_EQ(top<LevelsComposedPage>(), list);
    ASSERT_EQ(harness->hostCalls().size(), 1u);
    const std::string text = harness->hostCalls()[0].args.at(0);
    const std::string code = codeOfLevel(list->getLevelsData()->getPlayableLevelAtIndex(2).get(), false);
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(text, "Play this Quenbo level: https://example.org/q#play=" + code + " (level code " + code + ")");
    EXPECT_TRUE(showsText(list->getHeader(), code));
    // The code is that board: it opens the same tiles.
    const puzzle::code::Decoded d = puzzle::code::decode(code);
    ASSERT_EQ(d.verdict, puzzle::code::Verdict::Ok);
    EXPECT_FALSE(d.gold);
    tapNode(cell(list, 2));
    auto* play = top<LevelScene>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->levelCode(), code);
    int shares = 0;
    for (const auto& call : harness->hostCalls()) shares += call.method == "shareUniversal";
    EXPECT_EQ(shares, 1);
}
