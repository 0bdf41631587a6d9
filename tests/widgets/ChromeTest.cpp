// The play screens' header and the Restart/Undo strip.
#include <cmath>

#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "WidgetsFixture.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

class ChromeTest : public WidgetsTest {};

TEST_F(ChromeTest, LevelTitleIsCentredWhateverItsLength) {
    LevelHeader* h = LevelHeader::create();
    ASSERT_NE(h, nullptr);
    runWith(h);
    Label* title = h->getLeftTitleLabel();
    EXPECT_EQ(title->getString(), "Level 2-16");
    EXPECT_FALSE(h->getRightTitleLabel()->isVisible());
    EXPECT_TRUE(h->getSoundsToggle()->isVisible());
    for (const char* text : {"Level 1-1", "Level 12-16 of a much longer title"}) {
        title->setString(text);
        Rect r = title->getBoundingBox();
        EXPECT_NEAR(r.getMidX(), h->getContentSize().width / 2, 1e-2) << text;
        EXPECT_NEAR(r.getMinY(), h->getMarginBottom() / 8, 1e-2);  // the base's height is kept
    }
}

TEST_F(ChromeTest, StripHangsAQuarterOfTheFreeHeightBelowTheTop) {
    // 720 x 800: board 630, strip 100, free 70.
    LevelCenterView* v = LevelCenterView::createWithRect(Rect(0, 0, 720, 800));
    ASSERT_NE(v, nullptr);
    v->setAnchorPoint(Vec2(0, 0));
    v->setPosition(0, 192);
    runWith(v);
    LevelCenterViewTop* strip = v->getTopView();
    EXPECT_EQ(strip->getParent(), v);
    EXPECT_EQ(v->getChildrenCount(), 1u);  // the board view is only measured
    EXPECT_EQ(v->getBoardView()->getContentSize(), Size(630, 630));
    EXPECT_EQ(strip->getContentSize(), Size(720, 100));
    EXPECT_EQ(strip->getOpacity(), 0);
    Rect r = strip->getBoundingBox();
    EXPECT_NEAR(r.getMaxY(), 800 - 70.0f / 4, 1e-3);
    EXPECT_NEAR(r.getMinX(), 0, 1e-3);

    MRButton* restart = strip->getRestartButton();
    MRButton* undo = strip->getUndoButton();
    EXPECT_EQ(strip->getRestartButton(), restart);
    EXPECT_EQ(restart->getLabel()->getString(), "Restart");
    EXPECT_EQ(undo->getLabel()->getString(), "Undo");
    EXPECT_EQ(widgets_test::pictureOf(restart->getContentSprite()), "MainMenuButton.png");
    Rect rb = restart->getBoundingBox(), ub = undo->getBoundingBox();
    EXPECT_NEAR(rb.getMinX(), 0.2f * rb.size.width, 1e-3);
    EXPECT_NEAR(ub.getMaxX(), 720 - 0.2f * ub.size.width, 1e-3);
    EXPECT_NEAR(rb.getMidY(), 50, 1e-3);
    EXPECT_NEAR(ub.getMidY(), 50, 1e-3);
    EXPECT_EQ(restart->getLabel()->getFontFile(), "fonts/hamburg-demibold.ttf");
    EXPECT_EQ(restart->getLabel()->getFontSize(),
              static_cast<int>(std::lround(MRSpaceDirector::getInstance()->getScaledFontSize(35))));

    // The board view stays valid though nothing in the tree holds it.
    harness->frames(2);
    EXPECT_EQ(v->getBoardView()->getContentSize().width, 630);

    int restarts = 0;
    restart->setTouchDownCallback([&](Ref*) { ++restarts; });
    harness->tap(widgets_test::worldCenter(restart));
    EXPECT_EQ(restarts, 1);
}

TEST_F(ChromeTest, WithNoFreeHeightTheStripTouchesTheTop) {
    // Wide view: board = 0.95 x 0.875 h, so the free height is 0.05 x 0.875 h;
    // pick a view where board and strip fill it exactly instead.
    const float h = 800;
    const float w = (h - h * 0.125f) / 0.875f;  // side = w * 0.875 = available, no 0.95 cut
    LevelCenterView* v = LevelCenterView::createWithRect(Rect(0, 0, w, h));
    runWith(v);
    EXPECT_NEAR(v->getBoardView()->getContentSize().height + v->getTopView()->getContentSize().height, h, 1e-3);
    EXPECT_NEAR(v->getTopView()->getBoundingBox().getMaxY(), h, 1e-3);
}

}  // namespace
