// The chapter pager and the level-select header.
#include <string>
#include <vector>

#include "Menus/LevelsCenterViewTop.h"
#include "Widgets/LevelsMenuHeader.h"
#include "WidgetsFixture.h"
#include "record/SettingsKeys.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Joins n consecutive integers from first with commas: passedList(3, 16) gives "16,17,18". The
// separator goes in only once s has text, so there is no leading comma, and n = 0 gives an empty
// string.
std::string passedList(int n, int first = 0) {
    std::string s;
    for (int i = first; i < first + n; ++i) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}

// Records what the pager reports through its two callbacks and lets a test choose the answer to
// the page question. Each test writes its progress settings first and then calls reloadData, after
// which the buttons can be examined.
class PagerTest : public WidgetsTest {
protected:
    // Puts a 720-wide strip on stage at (360, 900) with callbacks and counts set, but leaves
    // reloadData to the test. The lambdas capture the fixture and read answer when they run, so a
    // test can change it between taps.
    LevelsCenterViewTop* makePager(GAME_MODE mode, int pages, int levels) {
        LevelsCenterViewTop* p = LevelsCenterViewTop::createWithRectWithMode(Rect(0, 0, 720, 100), mode);
        p->setPosition(360, 900);
        p->setButtonSelectedCallback([this](int page) {
            asked.push_back(page);
            return answer;
        });
        p->setSelectedTutorialForMode([this](GAME_MODE m) { tutorials.push_back(m); });
        p->numberOfPages = pages;
        p->numberOfLevels = levels;
        runWith(p);
        return p;
    }
    // Collects the page tags whose border, the content sprite's child with tag 1, is visible.
    // Returning a list rather than one number lets a test notice two borders at once or none. The
    // tutorial button has tag -1 and is not looked at.
    std::vector<int> borders(LevelsCenterViewTop* p) {
        std::vector<int> shown;
        for (int i = 0; i < p->numberOfPages; ++i) {
            MRButton* b = p->getButtonWithTag(i);
            if (b && b->getContentSprite()->getChildByTag(1)->isVisible()) shown.push_back(i);
        }
        return shown;
    }
    std::vector<int> asked;
    std::vector<GAME_MODE> tutorials;
    bool answer = true;
};

// One progress state: how many levels, counted from 0, are passed, and which page labels must then
// be grey. grey[i] belongs to the button with tag i, whose label reads i + 1.
struct ProgressCase {
    int passed;
    std::vector<bool> grey;  // labels 1, 2, 3
};

class PagerProgress : public PagerTest, public ::testing::WithParamInterface<ProgressCase> {};

// A page's label colour and its picture follow different limits. With 10 levels passed label 2 is
// no longer grey, yet chapter 1 still has the unselected picture, which changes at 16.
TEST_P(PagerProgress, FortyLevelsGiveTutorialAndThreePages) {
    const ProgressCase& c = GetParam();
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList(c.passed));
    LevelsCenterViewTop* p = makePager(GAME_MODE_CLASSIC, 3, 40);
    p->reloadData();

    const auto& buttons = p->getButtonsHolder()->getChildren();
    // This has to stop the test on failure, because buttons[0] is read next. Four children are the
    // tutorial button and three pages.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->getTag(), -1);
    MRButton* tutorial = p->getButtonWithTag(-1);
    EXPECT_EQ(widgets_test::pictureOf(tutorial->getContentSprite()), "LevelsMenuPageButtonUnSelected.png");
    EXPECT_EQ(tutorial->getLabel()->getString(), "");
    const auto& icon = tutorial->getContentSprite()->getChildren();
    // Searches the icon among the children, so their order does not matter.
    EXPECT_TRUE(std::any_of(icon.begin(), icon.end(), [](Node* n) {
        return widgets_test::pictureOf(dynamic_cast<Sprite*>(n)) == "tutorialPageImage.png";
    }));

    // s is the gap between neighbouring buttons, 2% of the strip's width: 720 * 0.02 = 14.4.
    const float w = tutorial->getContentSize().width, s = 720 * 0.02f;
    for (int i = 0; i < 3; ++i) {
        MRButton* b = p->getButtonWithTag(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getLabel()->getString(), std::to_string(i + 1));
        EXPECT_EQ(b->getLabel()->getFontFile(), "fonts/hamburg-demibold.ttf");
        bool grey = b->getLabel()->getColor() == Color3B(159, 155, 151);
        EXPECT_EQ(grey, c.grey[static_cast<std::size_t>(i)]) << "label " << i + 1;
        // The passed levels start at 0 without gaps, so comparing the count is enough. For 20
        // passed, 20 >= 16 marks the first chapter done and 20 >= 32 fails for the second.
        bool chapterDone = c.passed >= 16 * (i + 1);
        EXPECT_EQ(widgets_test::pictureOf(b->getContentSprite()),
                  chapterDone ? "LevelsMenuPageButtonSelected.png" : "LevelsMenuPageButtonUnSelected.png");
        // The tutorial button takes the first slot, so page i stands i + 1 steps along: page 0 at
        // w + 14.4, page 1 at 2 * (w + 14.4).
        EXPECT_NEAR(b->getPositionX(), (i + 1) * (w + s), 1e-3);
    }
    // The row is centred on the strip's middle.
    Vec2 first = widgets_test::worldCenter(tutorial);
    Vec2 last = widgets_test::worldCenter(p->getButtonWithTag(2));
    // Positions inside the holder do not show where the row is on screen, so the middle is taken
    // from the world centres of the two outer buttons.
    EXPECT_NEAR((first.x + last.x) / 2, 360, 1e-3);
    EXPECT_NEAR(first.y, 900, 1e-3);
    EXPECT_EQ(borders(p), std::vector<int>{0});
    // Loading selects page 0 through the same callback as a tap, and asks exactly once.
    EXPECT_EQ(asked, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Passed, PagerProgress,
                         ::testing::Values(ProgressCase{0, {false, true, true}},
                                           ProgressCase{9, {false, true, true}},
                                           ProgressCase{10, {false, false, true}},
                                           ProgressCase{20, {false, false, false}}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so two cases must not share a passed count.
                             return "passed" + std::to_string(info.param.passed);
                         });

TEST_F(PagerTest, PassedChapterPictureDependsOnMode) {
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList(16));
    // Levels 16 to 31, the second chapter alone. Sixteen passed levels in total must not mark the
    // first chapter, and the classic list must not leak into the gold pager.
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass_mode2, passedList(16, 16));
    Settings::getInstance()->setBoolForKey(SettingsKeys::tutorialMode2, true);
    LevelsCenterViewTop* classic = makePager(GAME_MODE_CLASSIC, 2, 40);
    classic->reloadData();
    EXPECT_EQ(widgets_test::pictureOf(classic->getButtonWithTag(0)->getContentSprite()),
              "LevelsMenuPageButtonSelected.png");
    EXPECT_EQ(widgets_test::pictureOf(classic->getButtonWithTag(1)->getContentSprite()),
              "LevelsMenuPageButtonUnSelected.png");

    LevelsCenterViewTop* gold = makePager(GAME_MODE_GOLD, 2, 40);
    gold->reloadData();
    // An unfinished chapter has the same picture in both modes; the finished one has a gold
    // picture of its own.
    EXPECT_EQ(widgets_test::pictureOf(gold->getButtonWithTag(0)->getContentSprite()),
              "LevelsMenuPageButtonUnSelected.png");
    EXPECT_EQ(widgets_test::pictureOf(gold->getButtonWithTag(1)->getContentSprite()),
              "LevelsMenuPageButtonSelectedGold.png");
    EXPECT_EQ(widgets_test::pictureOf(gold->getButtonWithTag(-1)->getContentSprite()),
              "LevelsMenuPageButtonSelectedGold.png");  // tutorialMode2 done
}

TEST_F(PagerTest, TappingPagesMovesTheBorderUnlessRefused) {
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList(12));
    LevelsCenterViewTop* p = makePager(GAME_MODE_CLASSIC, 3, 40);
    p->reloadData();
    // answer is still true here, so the tap is accepted and both the border and selectedPage move.
    harness->tap(widgets_test::worldCenter(p->getButtonWithTag(1)));
    EXPECT_EQ(borders(p), std::vector<int>{1});
    EXPECT_EQ(p->selectedPage, 1);

    answer = false;  // the screen refuses page 2 (locked)
    harness->tap(widgets_test::worldCenter(p->getButtonWithTag(2)));
    // The question was asked and refused, so the unchanged border below comes from the answer and
    // not from a missed tap.
    EXPECT_EQ(asked.back(), 2);
    EXPECT_EQ(borders(p), std::vector<int>{1});
    EXPECT_EQ(p->selectedPage, 1);

    answer = true;
    harness->tap(widgets_test::worldCenter(p->getButtonWithTag(-1)));
    // The tutorial button reports the pager's mode through its own callback and leaves the
    // selected page alone.
    EXPECT_EQ(tutorials, std::vector<GAME_MODE>{GAME_MODE_CLASSIC});
    EXPECT_EQ(p->selectedPage, 1);
    EXPECT_EQ(asked.back(), 2);  // the tutorial button asks about no page
}

TEST_F(PagerTest, ReloadKeepsTheSelectedPageAndFollowsProgress) {
    LevelsCenterViewTop* p = makePager(GAME_MODE_CLASSIC, 3, 40);
    p->reloadData();
    p->setSelectedPage(2);
    // Nothing is passed yet, so label 2 is grey even though page 2 has been selected.
    EXPECT_TRUE(p->getButtonWithTag(1)->getLabel()->getColor() == Color3B(159, 155, 151));
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passedList(10));
    p->reloadData();
    // Still four after the second load: the buttons are replaced, not added to the old ones.
    EXPECT_EQ(p->getButtonsHolder()->getChildrenCount(), 4u);
    EXPECT_EQ(borders(p), std::vector<int>{2});
    EXPECT_FALSE(p->getButtonWithTag(1)->getLabel()->getColor() == Color3B(159, 155, 151));
}

TEST_F(PagerTest, NoPagesNoButtonsAndNoCallbacksNeeded) {
    // Built directly instead of through makePager, because that would install the callbacks this
    // test has to do without.
    LevelsCenterViewTop* p = LevelsCenterViewTop::createWithRectWithMode(Rect(0, 0, 720, 100), GAME_MODE_CLASSIC);
    runWith(p);
    EXPECT_EQ(p->getOpacity(), 0);
    p->reloadData();
    EXPECT_EQ(p->getButtonsHolder()->getChildrenCount(), 0u);
    p->numberOfPages = 2;
    p->reloadData();  // no callbacks set: the border stays hidden
    EXPECT_TRUE(borders(p).empty());
    // With no callbacks set, both taps must be harmless and selectedPage must keep its initial 0.
    harness->tap(widgets_test::worldCenter(p->getButtonWithTag(-1)));
    harness->tap(widgets_test::worldCenter(p->getButtonWithTag(1)));
    EXPECT_EQ(p->selectedPage, 0);
    // Going back to zero pages must clear a row that was filled, the tutorial button included.
    p->numberOfPages = 0;
    p->reloadData();
    EXPECT_EQ(p->getButtonsHolder()->getChildrenCount(), 0u);
}

TEST_F(PagerTest, ComposerModeHasNoTutorialButton) {
    // The mode is given as the number 3. Two pages then make two buttons, where classic mode would
    // add a third for the tutorial.
    LevelsCenterViewTop* p = LevelsCenterViewTop::createWithRectWithMode(Rect(0, 0, 720, 100),
                                                                         static_cast<GAME_MODE>(3));
    p->numberOfPages = 2;
    runWith(p);
    p->reloadData();
    EXPECT_EQ(p->getButtonsHolder()->getChildrenCount(), 2u);
    EXPECT_EQ(p->getButtonWithTag(-1), nullptr);
}

class HeaderTest : public WidgetsTest {};

TEST_F(HeaderTest, LevelSelectHeaderShowsOnlyItsCentredTitle) {
    LevelsMenuHeader* h = LevelsMenuHeader::create();
    ASSERT_NE(h, nullptr);
    runWith(h);
    Label* title = h->getLeftTitleLabel();
    EXPECT_EQ(title->getString(), "Level Select");
    // With the anchor at half the width, x is the middle of the text, so 360 centres it on the
    // 720-wide screen whatever its length.
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_NEAR(title->getPositionX(), 360, 1e-3);
    EXPECT_NEAR(title->getPositionY(), h->getMarginBottom() / 8, 1e-3);
    EXPECT_EQ(title->getColor(), Color3B(159, 155, 151));
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(h->getRightTitleLabel()->isVisible());
    EXPECT_EQ(h->getRightTitleLabel()->getString(), "Level");
    EXPECT_EQ(h->getRightTitleLabel()->getFontFile(), "fonts/kalinga_2.ttf");
    EXPECT_FALSE(h->getSoundsToggle()->isVisible());
    // The right title and the toggle are hidden, not removed, so they still count as children.
    EXPECT_EQ(h->getChildrenCount(), 4u);  // shadow, two titles, toggle
}

TEST_F(HeaderTest, SoundToggleStartsFromTheSwitchAndWritesTheSetting) {
    // Set before the header is built, since the toggle takes its first index from this switch: 1
    // for on, 0 for off.
    AudioManager::getInstance()->setSoundsEnable(true);
    LevelsMenuHeader* h = createAutoreleased<LevelsMenuHeader>();  // shows the toggle, like the play header
    runWith(h);
    MRButtonToggle* t = h->getSoundsToggle();
    EXPECT_EQ(t->getIndex(), 1);
    // Fractions of the 720 by 288 header: x = 626.4 and y = 264.96.
    EXPECT_NEAR(t->getPositionX(), 0.87f * 720, 1e-3);
    EXPECT_NEAR(t->getPositionY(), 0.92f * 288, 1e-3);
    MRButton* shown = t->getButtons()[1].get();
    harness->tap(widgets_test::worldCenter(shown));
    EXPECT_EQ(t->getIndex(), 0);
    EXPECT_FALSE(AudioManager::getInstance()->isSoundEnabled());
    // Checks that the key was really written, so the false read next is a stored value.
    EXPECT_TRUE(Settings::getInstance()->hasKey(SettingsKeys::Sounds));
    EXPECT_FALSE(Settings::getInstance()->getBoolForKey(SettingsKeys::Sounds));

    h->swithSounds(1);
    EXPECT_TRUE(AudioManager::getInstance()->isSoundEnabled());
    EXPECT_TRUE(Settings::getInstance()->getBoolForKey(SettingsKeys::Sounds));
    // An index that is neither 0 nor 1 must leave the stored setting as it was.
    h->swithSounds(7);
    EXPECT_TRUE(Settings::getInstance()->getBoolForKey(SettingsKeys::Sounds));
    // Nothing is asserted afterwards; the call just has to return normally.
    h->reloadCompletedLevelsField();
}

}  // namespace
