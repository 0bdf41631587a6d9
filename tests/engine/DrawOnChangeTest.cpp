// Draw on change: a frame reaches the renderer only when it looks different
// from the one on screen, and the loop can tell when it may sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EngineTestSupport.h"

using namespace engine;
using enginetest::installRecorder;

namespace {

class DrawOnChange : public ::testing::Test {
public:  // the case table's changes reach in
    void SetUp() override {
        recorder = installRecorder();
        Director::getInstance()->setDrawOnChange(true);
        build();
    }
    // A fresh scene on stage, drawn once and at rest.
    void build() {
        Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
        scene = Scene::create();
        box = Sprite::create();
        box->setTexture(picture.get());
        box->setContentSize(Size(40, 30));
        box->setPosition(50, 60);
        label = Label::createWithTTF("12", "fonts/Arial.ttf", 20);
        scene->addChild(box);
        scene->addChild(label);
        h.runScene(scene);
        settle();
    }
    // Frames until nothing is left to do; the frames drawn meanwhile.
    int settle() {
        const int before = recorder->frames;
        for (int i = 0; i < 100 && Director::getInstance()->hasPendingWork(); ++i) h.frame();
        return recorder->frames - before;
    }
    engine::testing::Harness h;
    enginetest::RecordingRenderer* recorder = nullptr;
    Scene* scene = nullptr;
    Sprite* box = nullptr;
    Label* label = nullptr;
    // Two pictures of one size: only the texture tells them apart.
    RefPtr<Texture> picture = RefPtr<Texture>::adopt(new Texture("one.png", 40, 30));
    RefPtr<Texture> otherPicture = RefPtr<Texture>::adopt(new Texture("two.png", 40, 30));
};

TEST_F(DrawOnChange, AStillFrameIsNotDrawnAndNothingIsPending) {
    EXPECT_FALSE(Director::getInstance()->hasPendingWork());
    const int before = recorder->frames;
    h.frames(5);
    EXPECT_EQ(recorder->frames, before);
    EXPECT_FALSE(Director::getInstance()->didDrawLastFrame());
    // A redraw asked for (the window was exposed) draws the same frame once.
    Director::getInstance()->setNeedsRedraw();
    EXPECT_TRUE(Director::getInstance()->hasPendingWork());
    h.frames(2);
    EXPECT_EQ(recorder->frames, before + 1);
}

// Every kind of change shows in the next frame, and only in that one.
TEST_F(DrawOnChange, EveryChangeIsDrawnInTheNextFrame) {
    const struct {
        const char* name;
        std::function<void(DrawOnChange&)> change;
    } cases[] = {
        {"position", [](DrawOnChange& t) { t.box->setPosition(51, 60); }},
        {"scale", [](DrawOnChange& t) { t.box->setScaleY(1.01f); }},
        {"rotation", [](DrawOnChange& t) { t.box->setRotation(1); }},
        {"skew", [](DrawOnChange& t) { t.box->setSkewX(2); }},
        {"anchor", [](DrawOnChange& t) { t.box->setAnchorPoint(Vec2(0, 0)); }},
        {"size", [](DrawOnChange& t) { t.box->setContentSize(Size(41, 30)); }},
        {"opacity", [](DrawOnChange& t) { t.box->setOpacity(254); }},
        {"colour", [](DrawOnChange& t) { t.box->setColor(Color3B(1, 2, 3)); }},
        {"texture", [](DrawOnChange& t) { t.box->setTexture(t.otherPicture.get()); }},
        {"text colour", [](DrawOnChange& t) { t.label->setTextColor(Color3B(1, 2, 3)); }},
        {"hidden", [](DrawOnChange& t) { t.box->setVisible(false); }},
        {"text", [](DrawOnChange& t) { t.label->setString("13"); }},
        {"z order", [](DrawOnChange& t) { t.box->setLocalZOrder(5); }},
        {"child added",
         [](DrawOnChange& t) {
             Sprite* s = Sprite::create();
             s->setContentSize(Size(5, 5));
             t.scene->addChild(s);
         }},
        {"child removed", [](DrawOnChange& t) { t.label->removeFromParent(); }},
        {"parent moved", [](DrawOnChange& t) { t.scene->setPosition(0, 1); }},
        {"clear colour", [](DrawOnChange&) { Director::getInstance()->setClearColor(Color4B(9, 9, 9, 255)); }},
        {"scene replaced", [](DrawOnChange&) { Director::getInstance()->replaceScene(Scene::create()); }},
        {"NaN position", [](DrawOnChange& t) { t.box->setPosition(std::nanf(""), 60); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        ASSERT_FALSE(Director::getInstance()->hasPendingWork());
        const int before = recorder->frames;
        c.change(*this);
        h.frame();
        EXPECT_EQ(recorder->frames, before + 1);
        if (std::string(c.name) != "NaN position") {
            h.frame();
            EXPECT_EQ(recorder->frames, before + 1) << "the same look is not drawn twice";
        }
    }
}

TEST_F(DrawOnChange, ActionsTimersInputAndTasksKeepTheLoopAwake) {
    auto* d = Director::getInstance();
    box->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    EXPECT_TRUE(d->hasPendingWork());
    // The zero step moves nothing; each of the six that follow is drawn.
    EXPECT_EQ(settle(), 6) << "every frame of a 0.1 s move is drawn";
    EXPECT_FALSE(d->hasPendingWork());

    box->scheduleOnce([](float) {}, 0.05f, "t");
    EXPECT_TRUE(d->hasPendingWork());
    EXPECT_EQ(settle(), 0) << "a timer that changes nothing draws nothing";

    d->queueInput(InputEvent{InputEvent::Kind::KeyDown, {}, KeyCode::SPACE});
    EXPECT_TRUE(d->hasPendingWork());
    h.frame();
    int woken = 0;
    d->setWakeHandler([&] { ++woken; });
    d->runOnMainThread([] {});
    EXPECT_EQ(woken, 1);
    EXPECT_TRUE(d->hasPendingWork());
    h.frame();
    EXPECT_FALSE(d->hasPendingWork());
    d->setWakeHandler(nullptr);

    // Actions of a node off stage do not keep the loop awake.
    RefPtr<Sprite> off(Sprite::create());
    off->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    EXPECT_FALSE(d->hasPendingWork());
}

}  // namespace

namespace {

QuadCommand plainQuad(float x, float y, float w, float h) {
    QuadCommand q;
    q.size = Size(w, h);
    q.transform = AffineTransform::translation(x, y);
    q.color = Color4B(200, 100, 50, 255);
    return q;
}

FrameRecord recordOf(const std::vector<QuadCommand>& quads, Color4B clear = Color4B(0, 0, 0, 255)) {
    FrameRecord r;
    r.beginFrame(clear);
    for (const QuadCommand& q : quads) r.drawQuad(q);
    r.endFrame();
    return r;
}

// The damage of a frame is where its commands changed, old place and new;
// anything that cannot be bounded asks for the whole frame.
TEST(FrameDamage, BoundsTheChangedCommandsOrAsksForTheWholeFrame) {
    const FrameRecord shown = recordOf({plainQuad(0, 0, 100, 100), plainQuad(10, 20, 5, 5)});
    Rect damage;
    // The small quad moved: both its places, nothing of the big one.
    ASSERT_TRUE(recordOf({plainQuad(0, 0, 100, 100), plainQuad(30, 40, 5, 5)}).damageAgainst(shown, damage));
    EXPECT_EQ(damage, Rect(10, 20, 25, 25));
    // A rotated quad is bounded by its corners.
    QuadCommand turned = plainQuad(10, 20, 5, 5);
    turned.transform = AffineTransform{0, 1, -1, 0, 10, 20};  // a quarter turn about (10, 20)
    ASSERT_TRUE(recordOf({plainQuad(0, 0, 100, 100), turned}).damageAgainst(shown, damage));
    EXPECT_EQ(damage, Rect(5, 20, 10, 5));

    QuadCommand broken = plainQuad(10, 20, 5, 5);
    broken.transform.tx = std::nanf("");
    const struct {
        const char* what;
        FrameRecord next;
    } whole[] = {
        {"same frame", recordOf({plainQuad(0, 0, 100, 100), plainQuad(10, 20, 5, 5)})},
        {"another clear colour", recordOf({plainQuad(0, 0, 100, 100), plainQuad(10, 20, 5, 5)}, Color4B(9, 9, 9, 255))},
        {"a command more", recordOf({plainQuad(0, 0, 100, 100), plainQuad(10, 20, 5, 5), plainQuad(1, 1, 1, 1)})},
        {"a transform that is not a number", recordOf({plainQuad(0, 0, 100, 100), broken})},
    };
    for (const auto& c : whole) EXPECT_FALSE(c.next.damageAgainst(shown, damage)) << c.what;
}

}  // namespace
