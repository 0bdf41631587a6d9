// AletView: the parts and texts of every type, the entry animations, tap
// dismissal and the lower buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "Widgets/AletView.h"
#include "WidgetsFixture.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Screen size and panel height in the same units: P is 0.2 * 1280 = 256. The expected positions
// below are derived from these three.
constexpr float W = 720, H = 1280, P = 0.2f * H;

// Walks the tree depth first. A hidden node cuts off its whole subtree, so a visible label under a
// hidden parent is not counted.
void collectTexts(const Node* n, std::vector<std::string>& out) {
    if (!n->isVisible()) return;
    if (auto* l = dynamic_cast<const Label*>(n)) out.push_back(l->getString());
    for (const Node* c : n->getChildren()) collectTexts(c, out);
}

// Sorting makes the result independent of the order in which the alert adds its children.
std::vector<std::string> textsOf(const Node* n) {
    std::vector<std::string> out;
    collectTexts(n, out);
    std::sort(out.begin(), out.end());
    return out;
}

class AlertTest : public WidgetsTest {
protected:
    // Centres the alert on the screen, so its own coordinates match the scene's. A sliding type
    // still needs time to advance before its panel is in place.
    AletView* open(int type) {
        AletView* a = AletView::createWitRectAndType(Rect(0, 0, W, H), type);
        if (!a) return nullptr;
        a->setPosition(W / 2, H / 2);
        scene->addChild(a);
        return a;
    }
    void SetUp() override {
        WidgetsTest::SetUp();
        scene = Scene::create();
        harness->runScene(scene);
    }
    Scene* scene = nullptr;
};

struct TypeCase {
    int type;
    // Compared directly with the output of textsOf, so a new entry must be in byte order: "Level
    // Completed" comes before "Like the game?" because 'e' sorts before 'i'.
    std::vector<std::string> texts;  // sorted
    // True if the panel enters from below the screen, false if it stands in the centre from the
    // first frame with no action running.
    bool slides;
};

// Adds the parameter for the TEST_P case only; the TEST_F cases use AlertTest and run once each.
class AlertTypes : public AlertTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(AlertTypes, PartsTextsAndEntry) {
    const TypeCase& c = GetParam();
    AletView* a = open(c.type);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textsOf(a), c.texts);
    EXPECT_EQ(a->getColor(), Color3B(43, 41, 41));
    Sprite* panel = a->getCenterView();
    EXPECT_EQ(panel->getParent(), a);
    EXPECT_EQ(panel->getContentSize(), Size(W, P));
    EXPECT_EQ(panel->getColor(), Color3B(159, 155, 151));

    harness->frame();
    EXPECT_EQ(a->getOpacity(), 0);  // the darkening fades in from nothing
    if (c.slides) {
        // At y = -256 the panel, 256 high, is wholly below the screen edge at 0, whether it is
        // anchored at its middle or near its bottom.
        EXPECT_NEAR(panel->getPositionY(), -P, 1e-3);
    } else {
        EXPECT_EQ(panel->getPosition(), Vec2(W / 2, H / 2));
        EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
    }
    // The darkening has to be complete by now, while the slide gets a further 0.8 seconds before
    // its end position is checked.
    harness->advance(0.15);
    EXPECT_EQ(a->getOpacity(), AletView::kDarkOpacity);
    harness->advance(0.8);
    EXPECT_NEAR(panel->getPositionX(), W / 2, 1e-3);
    EXPECT_NEAR(panel->getPositionY(), H / 2, 1e-3);
}

// The test name is built from the type number, so each type may appear only once: googletest
// rejects duplicate names. Types 0 and 8 show no text but must still have the panel and the
// darkening.
INSTANTIATE_TEST_SUITE_P(
    Types, AlertTypes,
    ::testing::Values(TypeCase{ALERT_LEVEL_COMPLETED, {"Level Completed", "Menu", "Next Level"}, true},
                      TypeCase{ALERT_CHAPTER_LOCKED, {"Center", "Chapter is locked"}, true},
                      TypeCase{ALERT_WELL_DONE, {"Continue", "Well done!"}, true},
                      TypeCase{ALERT_TUTORIAL_COMPLETED, {"Continue", "Tutorial completed!"}, true},
                      TypeCase{ALERT_GAME_PAUSED, {"Continue", "Game is Paused", "Menu"}, false},
                      TypeCase{ALERT_GOLD_MODE_OFFER,
                               {"Level Completed", "Menu", "Next Level", "Play Gold mode", "Too easy?"}, true},
                      TypeCase{ALERT_RATE_OFFER, {"Level Completed", "Like the game?", "Menu", "Next Level", "Rate"},
                               true},
                      TypeCase{0, {}, false}, TypeCase{8, {}, false}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return "type" + std::to_string(info.param.type); });

TEST_F(AlertTest, WinAlertGeometry) {
    AletView* a = open(ALERT_LEVEL_COMPLETED);
    Sprite* band = a->getCenterBottomView();
    EXPECT_EQ(band->getParent(), a->getCenterView());
    // The band is 0.075 * 1280 = 96 high and sits in the panel's bottom left corner, so the
    // buttons' middle line is at y = 48.
    EXPECT_EQ(band->getContentSize(), Size(W, 0.075f * H));
    EXPECT_EQ(band->getColor(), Color3B(179, 175, 171));
    EXPECT_EQ(band->getBoundingBox().origin, Vec2(0, 0));

    Label* title = a->getRightLabel();
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.2f));
    EXPECT_NEAR(title->getPositionX(), W / 2, 1e-3);
    // Measured inside the panel: 0.55 * 256 = 140.8.
    EXPECT_NEAR(title->getPositionY(), 0.55f * P, 1e-3);
    EXPECT_EQ(title->getFontFile(), "fonts/hamburg-demibold.ttf");

    // Menu: left edge a quarter of its width inside the panel; the right
    // button mirrored; both on the band's middle line.
    MRButton* menu = a->getLefButton();
    MRButton* next = a->getRightButton();
    Rect m = menu->getBoundingBox(), n = next->getBoundingBox();
    // For example, a button 200 wide would start at x = 50, and one of that width on the right
    // would end at 720 - 50 = 670.
    EXPECT_NEAR(m.getMinX(), 0.25f * m.size.width, 1e-3);
    EXPECT_NEAR(n.getMaxX(), W - 0.25f * n.size.width, 1e-3);
    EXPECT_NEAR(m.getMidY(), 0.075f * H / 2, 1e-3);
    EXPECT_NEAR(n.getMidY(), 0.075f * H / 2, 1e-3);
    EXPECT_EQ(widgets_test::pictureOf(menu->getContentSprite()), "MainMenuButton.png");
    EXPECT_EQ(widgets_test::pictureOf(next->getContentSprite()), "orangeButton.png");
    EXPECT_EQ(menu->getLabel()->getFontFile(), "fonts/hamburg-demibold.ttf");
    // Parts no type shows are still there for the creator, and stay valid.
    Label* never = a->getLeftLabel();
    harness->frame();
    EXPECT_EQ(a->getLeftLabel(), never);
    // Reading the string touches the label itself after a frame has passed; equal pointers alone
    // would not show that it is still alive.
    EXPECT_EQ(never->getString(), "Level");
    EXPECT_EQ(never->getParent(), nullptr);
}

// Opens both kinds in one scene to compare them. The plain panel is centred and spans y 512 to
// 768. The offer panel is also positioned at 640, as the type test checks, but its bottom edge is
// at 640 - 12.8 = 627.2, which leaves room for two bands underneath.
TEST_F(AlertTest, OfferPanelSitsHigherWithItsBandsBelow) {
    AletView* plain = open(ALERT_LEVEL_COMPLETED);
    AletView* offer = open(ALERT_GOLD_MODE_OFFER);
    // Both panels slide in, so world rectangles are meaningful only once the slides are over.
    harness->advance(1.0);
    Rect pp = widgets_test::worldRect(plain->getCenterView());
    Rect op = widgets_test::worldRect(offer->getCenterView());
    EXPECT_NEAR(pp.getMidY(), H / 2, 1e-2);
    EXPECT_NEAR(op.getMinY(), H / 2 - 0.05f * P, 1e-2);
    EXPECT_GT(op.getMinY(), pp.getMinY());

    Sprite* band = offer->getOfferBand();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getColor(), Color3B(249, 160, 65));
    Rect ob = widgets_test::worldRect(band);
    const float bandH = 0.075f * H;
    EXPECT_NEAR(ob.size.height, bandH, 1e-3);
    // With bandH = 96 the gap is 43.2, so the offer band runs from 584 down to 488, and the button
    // band's top edge touches it at 488.
    EXPECT_NEAR(op.getMinY() - ob.getMaxY(), 0.45f * bandH, 1e-2);  // the gap below the panel
    Rect bb = widgets_test::worldRect(offer->getOfferButtonBand());
    EXPECT_NEAR(bb.getMaxY(), ob.getMinY(), 1e-2);
    EXPECT_EQ(offer->getOfferButtonBand()->getColor(), Color3B(179, 175, 171));
    EXPECT_GT(bb.getMinY(), 0);  // all of it on screen
    Vec2 button = widgets_test::worldCenter(offer->getPlayHardModeButton());
    EXPECT_NEAR(button.x, bb.getMidX(), 1e-2);
    EXPECT_NEAR(button.y, bb.getMidY(), 1e-2);
    // Types without an offer return null here, so callers must check before using the band.
    EXPECT_EQ(plain->getOfferBand(), nullptr);
}

// The rate offer uses the same button and label getters as the Gold mode offer; only the texts
// differ.
TEST_F(AlertTest, RateOfferButtonReadsRate) {
    AletView* a = open(ALERT_RATE_OFFER);
    EXPECT_EQ(a->getPlayHardModeButton()->getLabel()->getString(), "Rate");
    EXPECT_EQ(a->getOfferLabel()->getString(), "Like the game?");
}

TEST_F(AlertTest, TutorialAlertCentresItsOneButton) {
    AletView* a = open(ALERT_WELL_DONE);
    MRButton* b = a->getRightButton();
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The only button takes the middle of the band, x = 360 and y = 48, instead of the right-hand
    // place it has in the win alert.
    EXPECT_NEAR(b->getPositionX(), W / 2, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 0.075f * H / 2, 1e-3);
    EXPECT_FLOAT_EQ(a->getCenterLabel()->getScale(), 0.9f);
}

TEST_F(AlertTest, TapOutsideButtonsClosesOnlyWhenAllowed) {
    std::vector<Ref*> below;
    MRButton* under = MRButton::createWithSize({W, H});
    under->setPosition(W / 2, H / 2);
    under->setTouchDownCallback([&](Ref* s) { below.push_back(s); });
    // A button as large as the screen, one layer below the alert, records each touch that gets
    // through.
    scene->addChild(under, -1);

    // This type has no slide, so a single frame is enough before touching. The points used lie
    // outside the panel, which covers y 512 to 768.
    AletView* a = open(ALERT_GAME_PAUSED);
    harness->frame();
    harness->tap({100, 1200});
    harness->swipe({100, 1000}, {600, 1000});
    EXPECT_EQ(a->getParent(), scene);  // dismissOnTap is off
    EXPECT_TRUE(below.empty());        // nothing beneath gets touches

    a->dismissOnTap = true;
    harness->swipe({100, 1000}, {600, 1000});
    EXPECT_EQ(a->getParent(), scene);  // a swipe is not a tap
    harness->tap({100, 1200});
    harness->frame();
    // Only the button underneath is left. The tap that closed the alert must not have reached it
    // as well, hence the empty list.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(below.empty());
    harness->tap({100, 1200});
    EXPECT_EQ(below.size(), 1u);  // with the alert gone the screen answers again
}

TEST_F(AlertTest, ButtonsGetTheirTapsNotTheAlert) {
    AletView* a = open(ALERT_GAME_PAUSED);
    // With dismissal on, a tap that leaked from the button to the alert would remove it, and the
    // parent check below would fail.
    a->dismissOnTap = true;
    int continued = 0;
    a->getRightButton()->setTouchDownCallback([&](Ref*) { ++continued; });
    harness->frame();
    harness->tap(widgets_test::worldCenter(a->getRightButton()));
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(a->getParent(), scene);

    // A button bound to selfDestruct closes the alert from inside its own tap.
    a->getLefButton()->setTouchDownCallback([a](Ref*) { a->selfDestruct(); });
    harness->tap(widgets_test::worldCenter(a->getLefButton()));
    // The removal is checked after two frames, so it need not be complete when the callback
    // returns.
    harness->frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The free width is split into equal gaps before, between and after the buttons. Three buttons 100
// wide would give (720 - 300) / 4 = 105, with left edges at 105, 310 and 515. Each added button
// moves the earlier ones, so the whole row is measured again every time.
TEST_F(AlertTest, LowerButtonsShareThePanelWidthEvenly) {
    AletView* a = open(ALERT_CHAPTER_LOCKED);
    std::vector<std::string> pressed;
    const char* names[] = {"Menu", "Play", "Share", "Rate"};
    for (int k = 0; k < 4; ++k) {
        std::string name = names[k];
        // The name is captured by value because the callback runs after this loop pass has ended;
        // pressed outlives the loop and can be a reference.
        a->addLowerButton(name, [&pressed, name](Ref*) { pressed.push_back(name); });
        const auto& buttons = a->getLowerButtons();
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(k + 1));
        float total = 0;
        for (auto& b : buttons) total += b->getContentSize().width;
        const float gap = (W - total) / static_cast<float>(buttons.size() + 1);
        float x = 0;
        for (auto& b : buttons) {
            x += gap;
            Rect r = b->getBoundingBox();
            EXPECT_NEAR(r.getMinX(), x, 1e-2);
            // The top edges line up at a third of the panel height, about 85.3.
            EXPECT_NEAR(r.getMaxY(), P / 3, 1e-2);
            x += b->getContentSize().width;
        }
        // What remains to the right of the last button must equal the other gaps.
        EXPECT_NEAR(W - x, gap, 1e-2);
    }
    EXPECT_EQ(a->getLowerButtons()[3]->getLabel()->getString(), "Rate");
    // This type slides in, so the tap position is computed only after the panel has come to rest.
    harness->advance(1.0);
    harness->tap(widgets_test::worldCenter(a->getLowerButtons()[2].get()));
    // Exactly one entry shows that the neighbouring buttons did not react.
    EXPECT_EQ(pressed, std::vector<std::string>{"Share"});
}

// Without a type there is no title, fade or slide: full darkness and the centred panel are
// expected after the first frame. The panel's position is relative to the alert, so it holds
// although the alert itself is not positioned here.
TEST_F(AlertTest, BareAlertFromRectHasPanelAndButtonsWithoutAnimation) {
    AletView* a = AletView::createWitRect(Rect(0, 0, W, H));
    ASSERT_NE(a, nullptr);
    scene->addChild(a);
    harness->frame();
    EXPECT_EQ(a->getOpacity(), AletView::kDarkOpacity);
    EXPECT_EQ(a->getCenterView()->getPosition(), Vec2(W / 2, H / 2));
    EXPECT_EQ(textsOf(a), (std::vector<std::string>{"Menu", "Next Level"}));
}

}  // namespace
