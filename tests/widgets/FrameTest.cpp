// The three-band page, its lazy parts, the back button and back key, and
// the scaffolding's item columns.
#include <vector>

#include "../common/GameInstall.h"
#include "Widgets/MRButton.h"
#include "Widgets/Page.h"
#include "WidgetsFixture.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Checks where a page's bands, board and strip land on several screens, then drives pages through
// taps, keys and the scene stack. The rows of sizes feed PageLayout, which boots a harness for
// each frame, while the FrameTest cases run on a 720 x 1280 screen. Some parts are built when
// first asked for, so calling a getter can change the child counts checked later. Tests of the
// scene stack run a frame after each push and after each key or tap before they look at the
// director. ListPage overrides the page's hooks to record what was chosen.
struct LayoutCase {
    Size frame;
    // The three band heights add up to the frame height, as in 288 + 192 + 800 = 1280. The strip's
    // top is measured from the bottom of the centre view, not of the screen.
    float headerHeight, footerHeight, centerHeight, boardSide, stripHeight, stripTop;
};

class PageLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    // The harness boots with the frame of the current row, so a page created afterwards takes its
    // measures from that screen.
    void SetUp() override { harness = widgets_test::bootHarness(GetParam().frame); }
    void TearDown() override {
        harness.reset();
        // The singletons outlive a single test, so without this reset, values worked out for one
        // frame size could reach the next row.
        widgets_test::resetGameSingletons();
    }
    std::unique_ptr<engine::testing::Harness> harness;
};

TEST_P(PageLayout, BandsBoardAndStripFollowTheScreen) {
    const LayoutCase& c = GetParam();
    const float W = c.frame.width, H = c.frame.height;
    Page* page = Page::create();
    ASSERT_NE(page, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(page);
    harness->runScene(scene);

    // World rectangles can be compared with the screen directly. At 720 x 1280 the footer covers 0
    // to 192, the centre 192 to 992 and the header 992 to 1280.
    Rect header = widgets_test::worldRect(page->getHeader());
    EXPECT_FLOAT_EQ(header.size.width, W);
    EXPECT_NEAR(header.size.height, c.headerHeight, 1e-3);
    EXPECT_NEAR(header.getMaxY(), H, 1e-3);
    EXPECT_NEAR(header.getMinY(), H - c.headerHeight, 1e-3);

    Rect footer = widgets_test::worldRect(page->getFooter());
    EXPECT_NEAR(footer.getMinY(), 0, 1e-3);
    EXPECT_NEAR(footer.size.height, c.footerHeight, 1e-3);

    Rect center = widgets_test::worldRect(page->getCenterView());
    EXPECT_NEAR(center.getMinY(), c.footerHeight, 1e-3);
    EXPECT_NEAR(center.size.height, c.centerHeight, 1e-3);
    EXPECT_NEAR(center.getMaxY(), H - c.headerHeight, 1e-3);

    CenterView* cv = page->getCenterView();
    CenterViewBoard* board = cv->getBoardView();
    // On the two tall screens the width sets the side: 720 x 0.875 = 630 and 1080 x 0.875 = 945.
    EXPECT_NEAR(board->getContentSize().width, c.boardSide, 1e-3);
    EXPECT_NEAR(board->getContentSize().height, c.boardSide, 1e-3);
    EXPECT_NEAR(board->getPositionX(), W / 2, 1e-3);
    // The board is centred in what the strip's height leaves, not in the whole view: (800 - 100) /
    // 2 = 350.
    EXPECT_NEAR(board->getPositionY(), (c.centerHeight - c.stripHeight) / 2, 1e-3);
    EXPECT_EQ(board->getOpacity(), 0);

    CenterViewTop* strip = cv->getTopView();
    EXPECT_NEAR(strip->getContentSize().height, c.stripHeight, 1e-3);
    EXPECT_NEAR(strip->getContentSize().width, W, 1e-3);
    // This rectangle is in the centre view's coordinates. A quarter of the free height stays above
    // the strip: 800 - (800 - 630 - 100) / 4 = 782.5.
    Rect stripRect = strip->getBoundingBox();
    EXPECT_NEAR(stripRect.getMaxY(), c.stripTop, 1e-3);
    EXPECT_NEAR(stripRect.getMinX(), 0, 1e-3);

    // The back button exists only once asked for; its top-left corner sits
    // 2.5 % of the height in from the top-left of the screen.
    MRButton* back = page->getPageBackButton();
    Rect b = widgets_test::worldRect(back);
    // Both insets come from the height, the horizontal one too: 1280 x 0.025 = 32, so the corner
    // is at (32, 1248).
    EXPECT_NEAR(b.getMinX(), H * 0.025f, 1e-3);
    EXPECT_NEAR(b.getMaxY(), H - H * 0.025f, 1e-3);
    EXPECT_FLOAT_EQ(back->getTouchAreaScaleX(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PageLayout,
    ::testing::Values(
        // The worked example: board 630 centred at (360, 350), strip top at 782.5.
        LayoutCase{{720, 1280}, 288, 192, 800, 630, 100, 782.5f},
        LayoutCase{{1080, 1920}, 432, 288, 1200, 945, 150, 1173.75f},
        // Wide screen: the height limits the board to 0.95 x 0.875 of the view's height.
        LayoutCase{{1280, 720}, 162, 108, 450, 374.0625f, 56.25f, 450 - (450 - 374.0625f - 56.25f) / 4}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Test names may not contain a decimal point, which std::to_string would write for a
        // float, hence the casts.
        return std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
               std::to_string(static_cast<int>(info.param.frame.height));
    });

class FrameTest : public WidgetsTest {};

TEST_F(FrameTest, BandsHaveTheirColoursAndDrawOrder) {
    Page* page = Page::create();
    runWith(page);
    const auto& children = page->getChildren();
    // Just the three bands exist at first. The centre view comes first and is drawn first, so the
    // header and footer lie over it where they meet.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], page->getCenterView());
    EXPECT_EQ(children[1], page->getHeader());
    EXPECT_EQ(children[2], page->getFooter());
    EXPECT_EQ(page->getHeader()->getColor(), Color3B(224, 221, 217));
    EXPECT_EQ(page->getFooter()->getColor(), Color3B(224, 221, 217));
    EXPECT_EQ(page->getCenterView()->getColor(), Color3B(194, 192, 190));
    EXPECT_EQ(page->getCenterView()->getTopView()->getColor(), Color3B(194, 192, 190));

    Sprite* shadow = page->getHeader()->getBottomShadow();
    EXPECT_EQ(shadow->getColor(), Color3B(175, 170, 165));
    // The header's measures are shares of its own height, here 288: a shadow of 2.88, side margins
    // of 14.4 and a bottom margin of 36.
    EXPECT_NEAR(shadow->getContentSize().height, 288 * 0.01f, 1e-3);
    EXPECT_EQ(shadow->getPosition(), Vec2(0, 0));
    Sprite* line = page->getFooter()->getTopShadow();
    EXPECT_EQ(line->getColor(), Color3B(255, 255, 255));
    // The rectangle is in the footer's coordinates, so 192 is the footer's top edge and the line
    // ends flush with it.
    EXPECT_NEAR(line->getBoundingBox().getMaxY(), 192, 1e-3);
    EXPECT_NEAR(page->getHeader()->getMarginLeftRight(), 288 * 0.05f, 1e-3);
    EXPECT_NEAR(page->getHeader()->getMarginBottom(), 288 * 0.125f, 1e-3);

    Sprite* background = page->getBackground();
    EXPECT_EQ(background->getParent(), nullptr);  // the caller adds it
    EXPECT_EQ(background->getContentSize(), Size(720, 1280));
    EXPECT_EQ(background->getColor(), Color3B(194, 192, 190));
    harness->frame();  // the pool drains; the page still holds it
    EXPECT_EQ(page->getBackground(), background);
}

TEST_F(FrameTest, LazyPartsAreBuiltOnceAndAddedOnce) {
    Page* page = Page::create();
    runWith(page);
    MRButton* back = page->getPageBackButton();
    EXPECT_EQ(page->getPageBackButton(), back);
    EXPECT_EQ(page->getHeader(), page->getHeader());
    EXPECT_EQ(page->getCenterView()->getBoardView(), page->getCenterView()->getBoardView());
    // Three bands and one back button. A getter that added its part again on the second call would
    // raise this count.
    EXPECT_EQ(page->getChildrenCount(), 4u);
    EXPECT_EQ(page->getCenterView()->getChildrenCount(), 2u);
    EXPECT_EQ(page->getHeader()->getChildrenCount(), 1u);
    Menu* items = page->getItemsMenu();
    EXPECT_EQ(page->getItemsMenu(), items);
    EXPECT_EQ(page->getChildrenCount(), 5u);
}

// A page counted in a scene stack: pops are visible as the running scene.
Scene* pageScene(Page** out = nullptr) {
    Page* page = Page::create();
    // The caller gets a borrowed pointer. The scene holds the page, so the pointer is good only as
    // long as that scene lives.
    if (out) *out = page;
    Scene* s = Scene::create();
    s->addChild(page);
    return s;
}

TEST_F(FrameTest, BackKeyPopsThePageEvenWithoutBackButton) {
    Scene* root = pageScene();
    harness->runScene(root);
    Page* top = nullptr;
    Director::getInstance()->pushScene(pageScene(&top));
    harness->frame();
    ASSERT_EQ(Director::getInstance()->getSceneCount(), 2u);
    // Neither page was asked for its back button, so the page itself must handle the key. One
    // press removes one scene, and the page underneath must not react to the same press.
    harness->backKey();
    harness->frame();
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), root);
}

TEST_F(FrameTest, OtherKeysDoNothing) {
    harness->runScene(pageScene());
    Director::getInstance()->pushScene(pageScene());
    harness->frame();
    // Escape is queued as a plain key event and given two frames to arrive. Both scenes must
    // remain, as it does not count as the back key.
    Director::getInstance()->queueInput({InputEvent::Kind::KeyUp, {}, KeyCode::ESCAPE});
    harness->frames(2);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(FrameTest, BackButtonPopsThroughItsGrownArea) {
    Scene* root = pageScene();
    harness->runScene(root);
    Page* top = nullptr;
    Director::getInstance()->pushScene(pageScene(&top));
    harness->frame();
    MRButton* back = top->getPageBackButton();
    Rect r = widgets_test::worldRect(back);
    // With a width near zero the tap below would fall on the picture's own edge and prove nothing
    // about the grown area.
    ASSERT_GT(r.size.width, 10);
    EXPECT_EQ(widgets_test::pictureOf(back->getContentSprite()), "PageBackButton.png");
    // Just outside the picture's right edge, still inside the 4x area.
    harness->tap(Vec2(r.getMaxX() + r.size.width * 0.5f, r.getMidY()));
    harness->frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), root);
}

// Records which item the scaffolding reported.
class ListPage : public Page {
public:
    static ListPage* create() { return createAutoreleased<ListPage>(); }
    int getNumberOfMenuItems() override { return count; }
    void selectedMenuItemAtIndex(int i) override { selected.push_back(i); }
    void topLeftButtonAction(Ref*) override { ++leftTaps; }
    // One more than a column holds, so the default list fills the first column and starts a
    // second.
    int count = 9;
    std::vector<int> selected;
    int leftTaps = 0;
};

TEST_F(FrameTest, ItemsFillColumnsOfEight) {
    ListPage* page = ListPage::create();
    runWith(page);
    page->reloadItemsMenu();
    const float W = 720, H = 1280;
    const auto& items = page->getItemsMenu()->getChildren();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_NEAR(items[0]->getPositionX(), 10, 1e-3);
    // Rows are H / 10 = 128 apart: the first is at 1280 - 35 - 128 = 1117 and the eighth at 1280 -
    // 35 - 1024 = 221. The ninth item returns to 1117, one column of 720 / 6 = 120 further right.
    EXPECT_NEAR(items[0]->getPositionY(), H - 35 - H / 10, 1e-3);
    EXPECT_NEAR(items[7]->getPositionY(), H - 35 - 8 * H / 10, 1e-3);
    EXPECT_NEAR(items[8]->getPositionX(), 10 + W / 6, 1e-3);
    EXPECT_NEAR(items[8]->getPositionY(), H - 35 - H / 10, 1e-3);
    EXPECT_EQ(items[8]->getTag(), 8);
    // With this anchor an item's x is its left edge, so texts of different lengths line up.
    EXPECT_EQ(items[8]->getAnchorPoint(), Vec2(0, 0.5f));

    // Reloading replaces the items instead of appending, so the count stays 9 rather than 18 and
    // can also shrink.
    page->reloadItemsMenu();
    EXPECT_EQ(page->getItemsMenu()->getChildrenCount(), 9u);
    page->count = 2;
    page->reloadItemsMenu();
    EXPECT_EQ(page->getItemsMenu()->getChildrenCount(), 2u);
}

TEST_F(FrameTest, TappingAnItemReportsItsIndex) {
    ListPage* page = ListPage::create();
    runWith(page);
    page->reloadItemsMenu();
    harness->frame();
    // The second item is used because an index stuck at 0 would go unnoticed with the first.
    auto* item = dynamic_cast<MenuItemLabel*>(page->getItemsMenu()->getChildren()[1]);
    ASSERT_NE(item, nullptr);
    Rect r = item->rect();
    ASSERT_GT(r.size.width, 0);
    harness->tap(Vec2(r.getMidX(), r.getMidY()));
    EXPECT_EQ(page->selected, std::vector<int>{1});
    // The default text is the index itself. It is not checked against the item count, which is 9
    // here.
    EXPECT_EQ(page->menuItemStringAtIndex(12), "12");
}

TEST_F(FrameTest, TopBarItemsCallTheirHooks) {
    ListPage* page = ListPage::create();
    runWith(page);
    MenuItemLabel* left = page->getTopLeftMenuItem();
    MenuItemLabel* right = page->getTopRightMenuItem();
    EXPECT_EQ(left->getLabel()->getString(), "Back");
    EXPECT_EQ(right->getLabel()->getString(), "Next");
    Size ls = left->getContentSize();
    // Each item sits 0.6 of its own width in from its side of the screen: a width of 100 would
    // give x = 60 on the left and 660 on the right.
    EXPECT_NEAR(left->getPositionX(), ls.width * 0.6f, 1e-3);
    EXPECT_NEAR(left->getPositionY(), 1280 - ls.height, 1e-3);
    EXPECT_NEAR(right->getPositionX(), 720 - right->getContentSize().width * 0.6f, 1e-3);
    left->activate();
    right->activate();  // the base hook does nothing
    EXPECT_EQ(page->leftTaps, 1);
    Label* title = page->getTopCenterLabel();
    EXPECT_EQ(title->getString(), "Label XXX");
    EXPECT_EQ(page->getCenterPoint(), Vec2(360, 640));
}

TEST_F(FrameTest, MRLayerSceneHoldsOneLayer) {
    Scene* scene = MRLayer::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MRLayer*>(scene->getChildren()[0]), nullptr);
}

}  // namespace
