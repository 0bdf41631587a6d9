// MRButtonToggle cycling and MRItemsMenu's container-driven columns.
#include <vector>

#include "WidgetsFixture.h"
#include "Widgets/MRButtonToggle.h"
#include "Widgets/MRItemsMenu.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

class ToggleTest : public WidgetsTest {
protected:
    MRButtonToggle* place(const std::vector<std::string>& pictures) {
        MRButtonToggle* t = MRButtonToggle::createWithArray(pictures);
        if (!t) return nullptr;
        t->setPosition(200, 600);
        t->setCallback([this](int i) { reported.push_back(i); });
        runWith(t);
        return t;
    }
    // Where the shown picture is: below and right of the toggle's position.
    Vec2 shownCenter(MRButtonToggle* t) {
        Size s = t->getButtons()[0]->getContentSize();
        return Vec2(200 + s.width / 2, 600 - s.height / 2);
    }
    std::vector<int> visible(MRButtonToggle* t) {
        std::vector<int> v;
        for (auto& b : t->getButtons())
            if (b->isVisible()) v.push_back(b->getTag());
        return v;
    }
    std::vector<int> reported;
};

TEST_F(ToggleTest, TwoPicturesCycleAndReport) {
    MRButtonToggle* t = place({"SoundsOFF.png", "SoundsON.png"});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), t->getButtons()[0]->getContentSize());
    EXPECT_EQ(visible(t), std::vector<int>{0});
    harness->tap(shownCenter(t));
    EXPECT_EQ(t->getIndex(), 1);
    EXPECT_EQ(visible(t), std::vector<int>{1});
    harness->tap(shownCenter(t));
    EXPECT_EQ(t->getIndex(), 0);
    EXPECT_EQ(reported, (std::vector<int>{1, 0}));
    // The pictures hang below the toggle's point: above it nothing happens.
    harness->tap(Vec2(210, 610));
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(ToggleTest, OnePictureAlwaysReportsZero) {
    MRButtonToggle* t = place({"SoundsON.png"});
    harness->tap(shownCenter(t));
    harness->tap(shownCenter(t));
    EXPECT_EQ(reported, (std::vector<int>{0, 0}));
    EXPECT_EQ(visible(t), std::vector<int>{0});
}

TEST_F(ToggleTest, SetIndexJumpsSilentlyAndIgnoresBadIndexes) {
    MRButtonToggle* t = place({"SoundsOFF.png", "SoundsON.png"});
    t->setIndex(2);
    t->setIndex(-1);
    EXPECT_EQ(t->getIndex(), 0);
    EXPECT_EQ(visible(t), std::vector<int>{0});
    t->setIndex(1);
    EXPECT_EQ(t->getIndex(), 1);
    EXPECT_EQ(visible(t), std::vector<int>{1});
    EXPECT_TRUE(reported.empty());
    harness->tap(shownCenter(t));
    EXPECT_EQ(reported, std::vector<int>{0});
}

TEST_F(ToggleTest, EmptyListGivesNothing) {
    EXPECT_EQ(MRButtonToggle::createWithArray({}), nullptr);
}

TEST_F(ToggleTest, NoCallbackStillCycles) {
    MRButtonToggle* t = MRButtonToggle::createWithArray({"SoundsOFF.png", "SoundsON.png"});
    t->setPosition(200, 600);
    runWith(t);
    harness->tap(shownCenter(t));
    EXPECT_EQ(t->getIndex(), 1);
}

class ItemsMenuTest : public WidgetsTest {};

TEST_F(ItemsMenuTest, WithoutContainerLogsAndStaysEmpty) {
    MRItemsMenu* m = MRItemsMenu::createWithContainer(nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(harness->logContains("Could not load menu items, no data container assigned"));
    EXPECT_EQ(m->getItemsMenu()->getChildrenCount(), 0u);
    EXPECT_EQ(m->getColor(), Color3B(197, 183, 191));
}

TEST_F(ItemsMenuTest, ContainerItemsAreTaggedAndLaidOutInColumns) {
    MRItemsMenuContainer container;
    std::vector<RefPtr<MenuItemLabel>> keep;
    for (int i = 0; i < 10; ++i) {
        MenuItemLabel* item = MenuItemLabel::create(Label::createWithSystemFont("Item", "Arial", 60), nullptr);
        keep.emplace_back(item);
        container.insertMenuItem(item);
    }
    EXPECT_EQ(container.getNumberOfItems(), 10);
    EXPECT_EQ(container.getMenuItemAtIndex(9), keep[9].get());
    EXPECT_EQ(container.getMenuItemAtIndex(10), nullptr);
    EXPECT_EQ(container.getMenuItemAtIndex(-1), nullptr);

    MRItemsMenu* m = MRItemsMenu::createWithContainer(&container);
    runWith(m);
    const float W = 720, H = 1280;
    EXPECT_EQ(m->getItemsMenu()->getChildrenCount(), 10u);
    EXPECT_NEAR(keep[0]->getPositionY(), H - 35 - H / 10, 1e-3);
    EXPECT_NEAR(keep[8]->getPositionX(), 10 + W / 6, 1e-3);
    EXPECT_NEAR(keep[9]->getPositionY(), H - 35 - 2 * H / 10, 1e-3);
    m->reloadData();
    EXPECT_EQ(m->getItemsMenu()->getChildrenCount(), 10u);

    // The per-frame update accumulates time; a release multiplies the speed.
    harness->frame();  // the timer's first update is a zero step
    const float before = m->getAccumulatedTime();
    harness->frames(3);
    EXPECT_NEAR(m->getAccumulatedTime() - before, 3.0f / 60, 1e-4);
    EXPECT_TRUE(harness->logContains("0.000000"));
    harness->tap({5, 5});
    EXPECT_FLOAT_EQ(m->getSpeed(), 0);

    container.clearItems();
    EXPECT_EQ(container.getNumberOfItems(), 0);
    m->reloadData();
    EXPECT_EQ(m->getItemsMenu()->getChildrenCount(), 0u);
}

}  // namespace
