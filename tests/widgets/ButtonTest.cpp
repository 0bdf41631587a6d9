// MRButton: touch area, pressed look, release inside or outside, hidden
// ancestors, inactive buttons, colours and labels.
#include <cmath>
#include <vector>

#include "WidgetsFixture.h"
#include "Widgets/MRButton.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Drives buttons with simulated touches and checks the touch area, the pressed look and which
// button's callback runs. SetUp starts an empty scene; placeButton puts a button there, or under a
// given parent, and wires its callback to append the sender to taps. Counts in taps build up over
// a test, so a later expectation includes the earlier taps. Where two buttons overlap, the lower
// one is built by hand with a list of its own, which shows who got the touch. The colour, label
// and size tests read their buttons without putting them in a scene.
class ButtonTest : public WidgetsTest {
protected:
    // A button of `size` centred at `center` in a running scene.
    MRButton* placeButton(Size size, Vec2 center, Node* parent = nullptr) {
        MRButton* b = MRButton::createWithSize(size);
        // The position is the button's middle, in the parent's coordinates. It equals a screen
        // position only under an unmoved, unscaled parent such as the scene.
        b->setPosition(center);
        b->setTouchDownCallback([this](Ref* sender) { taps.push_back(sender); });
        if (parent) {
            parent->addChild(b);
        } else {
            scene->addChild(b);
        }
        return b;
    }
    void SetUp() override {
        WidgetsTest::SetUp();
        scene = Scene::create();
        harness->runScene(scene);
    }
    Scene* scene = nullptr;
    std::vector<Ref*> taps;
};

TEST_F(ButtonTest, BackButtonSizedAreaGrowsFourTimesAboutItsCentre) {
    MRButton* b = placeButton({40, 40}, {200, 300});
    b->setTouchAreaScale(4);
    // Each side is multiplied and the centre stays put: 40 x 4 = 160, so the area reaches 80 each
    // way, from 120 to 280 across and 220 to 380 up.
    Rect r = b->getTouchRect();
    EXPECT_EQ(r, Rect(200 - 80, 300 - 80, 160, 160));
    struct Probe { Vec2 p; bool inside; };
    const Probe probes[] = {
        {{200, 300}, true},   {{120, 220}, true},    {{280, 380}, true},  // centre and corners (edges count)
        {{119.5f, 300}, false}, {{280.5f, 300}, false}, {{200, 380.5f}, false}, {{200, 219.5f}, false},
    };
    // The misses lie half a unit beyond each of the four edges, so an area even slightly too large
    // fails here.
    for (const Probe& pr : probes) EXPECT_EQ(b->isTouchingButton(pr.p), pr.inside) << pr.p.x << "," << pr.p.y;

    // The drawn square spans only 180 to 220 across and 280 to 320 up, so this hit comes from the
    // grown area. The next tap is 5 left of that area and must not add to the count.
    harness->tap({125, 225});
    EXPECT_EQ(taps.size(), 1u);
    harness->tap({115, 300});
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ButtonTest, OffsetsAndExtraSizeMoveTheArea) {
    MRButton* b = placeButton({100, 50}, {300, 300});
    // Positive offsets are subtracted from the origin, so the area moves left by 10 and down by 5.
    b->touchOffsetX = 10;
    b->touchOffsetY = 5;
    b->touchExtraWidth = 20;
    b->touchExtraHeight = 10;
    // The scale applies to the button's own width and the extra is added afterwards: 100 x 2 + 20
    // = 220, not (100 + 20) x 2 = 240.
    b->setTouchAreaScaleX(2);
    // tw = 220, th = 60: origin (250 - 10 - 60, 275 - 5 - 5).
    EXPECT_EQ(b->getTouchRect(), Rect(180, 265, 220, 60));
}

TEST_F(ButtonTest, TouchRectFollowsParentsAndScale) {
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    scene->addChild(holder);
    MRButton* b = placeButton({40, 20}, {0, 0}, holder);
    // The button's own scale counts too: half of 80 x 40 is 40 and 20, which puts the lower left
    // corner at (100 - 40, 50 - 20).
    b->setScale(2);
    Rect r = b->getTouchRect();
    // Bounding box 80 x 40 around (100, 50).
    EXPECT_NEAR(r.getMinX(), 60, 1e-4);
    EXPECT_NEAR(r.getMinY(), 30, 1e-4);
    EXPECT_NEAR(r.size.width, 80, 1e-4);
    EXPECT_NEAR(r.size.height, 40, 1e-4);
}

// The level grid's case: a button scaled down and placed off its parent's
// origin, inside a scaled and moved parent. The area is where it is drawn.
TEST_F(ButtonTest, TouchRectIsTheDrawnRectUnderScaledParents) {
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    // Unequal scales tell the two axes apart. The button's place (60, 30) becomes 100 + 60 x 0.5 =
    // 130 and 50 + 30 x 2 = 110.
    holder->setScale(0.5f, 2.0f);
    scene->addChild(holder);
    MRButton* b = placeButton({40, 20}, {60, 30}, holder);
    b->setScale(0.8f);
    b->setTouchAreaScale(1.5f);
    // Drawn: 32 x 16 centred at (60, 30) in the holder, so 16 x 32 centred
    // at (130, 110) on screen; the area is 24 x 48 about that centre.
    const Rect r = b->getTouchRect();
    EXPECT_NEAR(r.getMidX(), 130, 1e-3);
    EXPECT_NEAR(r.getMidY(), 110, 1e-3);
    EXPECT_NEAR(r.size.width, 24, 1e-3);
    EXPECT_NEAR(r.size.height, 48, 1e-3);
    // The area reaches 12 sideways and 24 up from its centre, so this tap is inside by one unit
    // and the next one outside by one.
    harness->tap({130 - 11, 110 + 23});  // near the area's top-left corner
    EXPECT_EQ(taps.size(), 1u);
    harness->tap({130 + 13, 110});  // just right of it
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ButtonTest, PressedLookFollowsTheFinger) {
    MRButton* b = placeButton({100, 100}, {300, 300});
    harness->touchDown({300, 300});
    // The pressed look is a scale on the content sprite, 0.9 unless setPressedScale changes it.
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 0.9f);
    // The area ends at x = 350. Leaving it restores the normal look but does not end the touch, so
    // moving back in presses the button again.
    harness->touchMove({500, 300});
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 1.0f);
    harness->touchMove({320, 310});
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 0.9f);
    harness->touchUp({320, 310});
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 1.0f);
    // Leaving and coming back still makes one touch, so the callback runs once.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], b);
}

TEST_F(ButtonTest, ReleaseOutsideFiresNothing) {
    MRButton* b = placeButton({100, 100}, {300, 300});
    harness->touchDown({300, 300});
    harness->touchMove({600, 600});
    harness->touchUp({600, 600});
    // Touching down inside has not fired the callback, whatever the setter's name suggests; the
    // place of the release decides.
    EXPECT_TRUE(taps.empty());
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 1.0f);
}

TEST_F(ButtonTest, PressedScaleOfOneIgnoresMoves) {
    MRButton* b = placeButton({100, 100}, {300, 300});
    b->setPressedScale(1.0f);
    harness->touchDown({300, 300});
    harness->touchMove({600, 600});
    EXPECT_FLOAT_EQ(b->getContentSprite()->getScale(), 1.0f);
    // The last move was far outside, yet lifting the finger inside fires: the release is tested at
    // its own position.
    harness->touchUp({300, 300});
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ButtonTest, CancelledTouchInsideFires) {
    placeButton({100, 100}, {300, 300});
    harness->touchDown({300, 300});
    // A cancel is handled like a release: (310, 290) lies within 250 to 350 both ways and fires,
    // while (700, 700) does not.
    harness->touchCancel({310, 290});
    EXPECT_EQ(taps.size(), 1u);
    harness->touchDown({300, 300});
    harness->touchCancel({700, 700});
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ButtonTest, HiddenAncestorRefusesAndTouchReachesBelow) {
    std::vector<Ref*> below;
    MRButton* under = MRButton::createWithSize({400, 400});
    under->setPosition(300, 300);
    under->setTouchDownCallback([&](Ref* s) { below.push_back(s); });
    scene->addChild(under);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    // The button hangs two levels below the node that gets hidden, so its own flag and its
    // parent's stay visible. It has to look further up to refuse the touch.
    MRButton* top = placeButton({100, 100}, {300, 300}, b);
    harness->frame();

    a->setVisible(false);  // the grandparent, not the parent
    harness->tap({300, 300});
    EXPECT_TRUE(taps.empty());
    ASSERT_EQ(below.size(), 1u);

    a->setVisible(true);
    harness->tap({300, 300});
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(below.size(), 1u);  // the button on top swallowed it

    // Hiding the button itself has the same effect as hiding an ancestor: taps stays at 1 and the
    // lower button gets its second touch.
    top->setVisible(false);
    harness->tap({300, 300});
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(below.size(), 2u);
}

TEST_F(ButtonTest, InactiveButtonLetsTheTouchThrough) {
    std::vector<Ref*> below;
    MRButton* under = MRButton::createWithSize({400, 400});
    under->setPosition(300, 300);
    under->setTouchDownCallback([&](Ref* s) { below.push_back(s); });
    scene->addChild(under);
    MRButton* top = placeButton({100, 100}, {300, 300});
    // An inactive button does not merely ignore the touch, it refuses it, so the touch goes on to
    // the button underneath.
    top->setActive(false);
    harness->tap({300, 300});
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(below.size(), 1u);
    EXPECT_FLOAT_EQ(top->getContentSprite()->getScale(), 1.0f);

    // Deactivating during a touch keeps the touch it already holds.
    top->setActive(true);
    harness->touchDown({300, 300});
    // The active state matters when a touch begins, not when it ends. The button still fires, and
    // the one below gets nothing from this touch.
    top->setActive(false);
    harness->touchUp({300, 300});
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(below.size(), 1u);
}

TEST_F(ButtonTest, NoCallbackAndSelfRemovingCallbackAreSafe) {
    MRButton* quiet = MRButton::createWithSize({100, 100});
    quiet->setPosition(100, 100);
    scene->addChild(quiet);
    // With no callback set, the release must still run to its end and bring the sprite back to
    // full scale.
    harness->tap({100, 100});
    EXPECT_FLOAT_EQ(quiet->getContentSprite()->getScale(), 1.0f);

    MRButton* gone = MRButton::createWithSize({100, 100});
    gone->setPosition(400, 400);
    int calls = 0;
    gone->setTouchDownCallback([&](Ref* sender) {
        ++calls;
        // The scene lets go of the button while that button is still handling the release, so the
        // rest of the handling must cope with having no parent.
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(gone);
    harness->tap({400, 400});
    harness->frames(2);
    EXPECT_EQ(calls, 1);
    // The quiet button is the one child left.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ButtonTest, BackgroundColourComponentsAreTruncatedBytes) {
    MRButton* b = MRButton::createWithSize({10, 10});
    // Components are floats on a 0 to 255 scale, and the fourth becomes the opacity. The fraction
    // is dropped and the low 8 bits are kept: 128.9 gives 128, and 300 gives 300 - 256 = 44.
    struct Case { MRButton::Color4F in; Color3B color; uint8_t opacity; };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0},        // fractions are not scaled up
        {{255, 128.9f, 1, 200}, {255, 128, 1}, 200},
        {{256, 300, 511, 257}, {0, 44, 255}, 1},          // low 8 bits
    };
    for (const Case& c : cases) {
        b->setBackgroundColor(c.in);
        EXPECT_EQ(b->getContentSprite()->getColor(), c.color);
        EXPECT_EQ(b->getContentSprite()->getOpacity(), c.opacity);
    }
    // Debug paints the sprite opaque blue. Switching it off sets the opacity to 0 rather than back
    // to the 1 left by the last case.
    b->setDebug(true);
    EXPECT_EQ(b->getContentSprite()->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(b->getContentSprite()->getOpacity(), 255);
    b->setDebug(false);
    EXPECT_EQ(b->getContentSprite()->getOpacity(), 0);
}

TEST_F(ButtonTest, LabelIsMadeOnceAndKeepsItsTextAcrossFontChanges) {
    MRButton* b = MRButton::createWithImage("MainMenuButton.png");
    ASSERT_NE(b, nullptr);
    Label* first = b->getLabel();
    EXPECT_EQ(b->getLabel(), first);
    EXPECT_EQ(first->getFontSize(), 100);
    EXPECT_EQ(first->getParent(), b->getContentSprite());
    b->setLabelString("Restart");
    b->getLabel()->setColor(Color3B(1, 2, 3));
    b->setTTFFont("fonts/hamburg-demibold.ttf", 35);
    // The label is fetched again because a font change may replace the node. Text, colour and
    // parent must carry over, and the child count of 1 shows that no old label stays behind.
    Label* ttf = b->getLabel();
    EXPECT_EQ(ttf->getString(), "Restart");
    EXPECT_EQ(ttf->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(ttf->getParent(), b->getContentSprite());
    EXPECT_EQ(b->getContentSprite()->getChildrenCount(), 1u);
    EXPECT_EQ(ttf->getFontSize(),
              static_cast<int>(std::lround(MRSpaceDirector::getInstance()->getScaledFontSize(35))));
    // A new size is applied to the existing label, so the ttf pointer remains usable.
    b->setLabelSize(25);
    EXPECT_EQ(ttf->getFontSize(),
              static_cast<int>(std::lround(MRSpaceDirector::getInstance()->getScaledFontSize(25))));
    // The picture decides the size, the label sits at its centre.
    Size s = b->getContentSize();
    EXPECT_GT(s.width, 0);
    EXPECT_EQ(b->getContentSprite()->getPosition(), Vec2(s.width / 2, s.height / 2));
    EXPECT_EQ(b->getOpacity(), 0);
}

TEST_F(ButtonTest, SizeComesFromPictureThenSetSizeThenLabel) {
    MRButton* pic = MRButton::createWithImage("orangeButton.png");
    Size picture = pic->getContentSprite()->getContentSize();
    ASSERT_GT(picture.width, 0);
    // A picture outranks the label, so even a long text must not widen the button.
    pic->setLabelString("A much longer label than the picture is wide, surely");
    EXPECT_EQ(pic->getContentSize(), picture);

    MRButton* text = MRButton::createWithString("Composer");
    Size label = text->getLabel()->getContentSize();
    ASSERT_GT(label.width, 0);
    EXPECT_EQ(text->getContentSize(), label);
    EXPECT_EQ(text->getOpacity(), 0);
    // Without a picture both the button and its sprite are transparent, and just the text shows.
    EXPECT_EQ(text->getContentSprite()->getOpacity(), 0);
    // An explicit size outranks the label's, and both sprite and label move to the new middle, 300
    // / 2 and 80 / 2.
    text->setContentSize({300, 80});
    EXPECT_EQ(text->getContentSize(), Size(300, 80));
    EXPECT_EQ(text->getContentSprite()->getPosition(), Vec2(150, 40));
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(150, 40));
}

TEST_F(ButtonTest, MissingPictureStillLeavesAUsableButton) {
    MRButton* b = MRButton::createWithImage("NoSuchPicture.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(harness->logContains("NoSuchPicture.png"));
    b->setLabelString("Play");
    // Read after the text is set, since a label can give its size to a button that has no picture.
    Size s = b->getContentSize();
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
    b->setPosition(300, 300);
    b->setTouchDownCallback([this](Ref* sender) { taps.push_back(sender); });
    scene->addChild(b);
    harness->tap({300, 300});
    EXPECT_EQ(taps.size(), 1u);

    b->setImage("AlsoMissing.png");  // keeps what it had
    EXPECT_EQ(b->getContentSize(), s);
    // A picture that does load takes the size over from the label.
    b->setImage("TileLocked.png");
    EXPECT_EQ(b->getContentSize(), b->getContentSprite()->getContentSize());
    EXPECT_EQ(widgets_test::pictureOf(b->getContentSprite()), "TileLocked.png");
}

TEST_F(ButtonTest, MarginsAreStored) {
    MRButton* b = MRButton::createWithSize({1, 1});
    // The arguments run clockwise from the top, and the negative value is stored unclamped.
    b->setMargins(ButtonMargins(1, -2, 3, 4));
    EXPECT_EQ(b->getMargins().top, 1);
    EXPECT_EQ(b->getMargins().right, -2);
    EXPECT_EQ(b->getMargins().bottom, 3);
    EXPECT_EQ(b->getMargins().left, 4);
    EXPECT_EQ(ButtonMargins().left, 0);
}

}  // namespace
