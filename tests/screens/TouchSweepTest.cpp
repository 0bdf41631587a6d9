// Every screen and alert, at phone, large-phone and tablet frames: each
// visible touchable element found in the node tree answers a tap on its
// centre, near its corners and near its edges, and nothing else answers
// there; a tap between elements reaches no element.
//
// "Acts" is read off the event dispatcher's touch observer: it sees the
// listener that claimed each touch and every node a touch is about to
// activate (a button's callback, a menu item, an editor tile, an alert's
// tap-to-close). The sweep holds every activation back, so the screen stays
// as it was and one build of a screen serves all of its taps.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "../common/NodeGeometry.h"
#include "../composer/ComposerFixture.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Play/MRBoard.h"
#include "Play/MRBoardTile.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "record/SettingsKeys.h"
#include "scene/Menu.h"

using namespace engine;

namespace {

struct Element {
    Node* node;
    Rect drawn;  // where it shows
    Rect area;   // where it takes touches (the drawn rect or larger)
    std::string name;
};

struct Tapped {
    std::vector<Node*> claimers;
    std::vector<Node*> activated;
};

std::string describe(const Node* n) {
    std::ostringstream s;
    if (!n) return "nothing";
    s << typeid(*n).name() << " tag " << n->getTag();
    for (const Node* c = n; c; c = c->getChildren().empty() ? nullptr : c->getChildren().front())
        if (auto* l = dynamic_cast<const Label*>(c)) {
            s << " \"" << l->getString() << "\"";
            break;
        }
    return s.str();
}

std::string describeAll(const std::vector<Node*>& nodes) {
    std::string out;
    for (const Node* n : nodes) out += (out.empty() ? "" : ", ") + describe(n);
    return out.empty() ? "nothing" : out;
}

// A label's text anywhere under n, to name an element in a failure.
std::string textUnder(const Node* n) {
    if (auto* l = dynamic_cast<const Label*>(n)) return l->getString();
    for (const Node* c : n->getChildren())
        if (std::string t = textUnder(c); !t.empty()) return t;
    return "";
}

class TouchSweep : public composer_test::ComposerTest, public ::testing::WithParamInterface<Size> {
protected:
    struct State {
        const char* name;
        std::function<void(TouchSweep&)> open;
        const char* shows;  // the text of an element that must be reachable there
    };

    void SetUp() override {
        ComposerTest::SetUp();
        reboot(GetParam(), false);
    }
    void TearDown() override {
        director()->getEventDispatcher()->setTouchObserver({});
        ComposerTest::TearDown();
    }

    // One tap, its two events in one frame, with every activation held back.
    Tapped probe(Vec2 p) {
        Tapped t;
        EventDispatcher* d = director()->getEventDispatcher();
        d->setTouchObserver({[&](EventListenerTouchOneByOne* l) { t.claimers.push_back(l->getNode()); },
                             [&](Node* n) {
                                 t.activated.push_back(n);
                                 return false;
                             }});
        director()->queueInput(InputEvent{InputEvent::Kind::TouchDown, p});
        director()->queueInput(InputEvent{InputEvent::Kind::TouchUp, p});
        harness->frame();
        d->setTouchObserver({});
        return t;
    }

    // Buttons, menu items and board tiles that are shown, found by walking
    // the running scene. A board tile counts when a tap on it activates it
    // (the editors' tiles do; the play boards' and the level grid's do not).
    void collect(Node* n, std::vector<Element>& out, std::vector<MRBoardTile*>& tiles) {
        if (!n->isVisible()) return;
        if (auto* b = dynamic_cast<MRButton*>(n); b && b->isActive()) {
            out.push_back({b, testgeom::worldRect(b), b->getTouchRect(), "button \"" + textUnder(b) + "\""});
        } else if (auto* item = dynamic_cast<MenuItemLabel*>(n); item && item->isEnabled()) {
            out.push_back({item, item->rect(), item->rect(), "menu item \"" + textUnder(item) + "\""});
        } else if (auto* tile = dynamic_cast<MRBoardTile*>(n);
                   tile && dynamic_cast<MRBoard*>(n->getParent())) {
            tiles.push_back(tile);
        }
        for (Node* c : n->getChildren()) collect(c, out, tiles);
    }

    std::vector<Element> elements() {
        std::vector<Element> out;
        std::vector<MRBoardTile*> tiles;
        collect(director()->getRunningScene(), out, tiles);
        for (MRBoardTile* tile : tiles) {
            const Rect r = testgeom::worldRect(tile);
            const Tapped t = probe(Vec2(r.getMidX(), r.getMidY()));
            if (t.activated.size() == 1 && t.activated[0] == tile)
                out.push_back({tile, r, r, "tile \"" + tile->getValueLabel()->getString() + "\""});
        }
        return out;
    }

    // Shown nodes numbered in the order they are drawn.
    static void numberInDrawOrder(Node* n, std::unordered_map<const Node*, int>& order) {
        if (!n->isVisible()) return;
        n->sortAllChildren();
        const auto& children = n->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            numberInDrawOrder(children[i], order);
        const int k = static_cast<int>(order.size());
        order[n] = k;
        for (; i < children.size(); ++i) numberInDrawOrder(children[i], order);
    }

    // Whether a touch surface that is not an element (an alert's veil)
    // is drawn over element e at p: there e is out of reach by design.
    bool covered(const Element& e, Vec2 p, const std::vector<Element>& all) {
        for (Node* n : director()->getEventDispatcher()->touchListenerNodes()) {
            auto it = order.find(n), mine = order.find(e.node);
            if (it == order.end() || mine == order.end() || it->second <= mine->second) continue;
            if (isElement(all, n) || !testgeom::worldRect(n).containsPoint(p)) continue;
            bool ancestor = false;
            for (const Node* a = e.node->getParent(); a && !ancestor; a = a->getParent()) ancestor = a == n;
            if (!ancestor) return true;
        }
        return false;
    }

    static bool isElement(const std::vector<Element>& all, const Node* n) {
        return std::any_of(all.begin(), all.end(), [&](const Element& e) { return e.node == n; });
    }

    // Centre, and 10 % inside each edge and each corner.
    static std::vector<Vec2> pointsOf(const Rect& r) {
        const float l = r.getMinX() + 0.1f * r.size.width, rr = r.getMaxX() - 0.1f * r.size.width;
        const float b = r.getMinY() + 0.1f * r.size.height, t = r.getMaxY() - 0.1f * r.size.height;
        const float cx = r.getMidX(), cy = r.getMidY();
        return {{cx, cy}, {cx, t}, {cx, b}, {l, cy}, {rr, cy}, {l, t}, {rr, t}, {l, b}, {rr, b}};
    }

    void sweep(const State& s) {
        SCOPED_TRACE(s.name);
        s.open(*this);
        // Alerts slide in; every animation of the screen has settled by then.
        settle(1.0);
        const Size frame = director()->getVisibleSize();
        const Rect screen(0, 0, frame.width, frame.height);
        order.clear();
        numberInDrawOrder(director()->getRunningScene(), order);
        std::vector<Element> all = elements();
        EXPECT_FALSE(all.empty()) << s.name << ": no touchable element found";
        // What lies under an alert is not touchable while it shows.
        std::vector<Element> reachable;
        for (const Element& e : all)
            if (!covered(e, Vec2(e.drawn.getMidX(), e.drawn.getMidY()), all)) reachable.push_back(e);
        all.swap(reachable);
        if (s.shows) {
            const std::string wanted = std::string("\"") + s.shows + "\"";
            const bool shown = std::any_of(all.begin(), all.end(), [&](const Element& e) {
                return e.name.find(wanted) != std::string::npos;
            });
            EXPECT_TRUE(shown) << s.name << ": " << wanted << " is not there to tap";
        }

        for (const Element& e : all) {
            for (Vec2 p : pointsOf(e.drawn)) {
                if (!screen.containsPoint(p) || covered(e, p, all)) continue;
                const Tapped t = probe(p);
                const bool only = t.activated.size() == 1 && t.activated[0] == e.node;
                EXPECT_TRUE(only) << s.name << ": tap at (" << p.x << ", " << p.y << ") on " << e.name
                                  << " activated " << describeAll(t.activated);
                EXPECT_EQ(t.claimers.size(), 1u)
                    << s.name << ": tap on " << e.name << " was claimed by " << describeAll(t.claimers);
            }
        }

        // Between elements: a grid of points outside every element's area.
        int probed = 0;
        const int cols = 12, rows = 20;
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                const Vec2 p((i + 0.5f) * frame.width / cols, (j + 0.5f) * frame.height / rows);
                const bool onElement = std::any_of(all.begin(), all.end(), [&](const Element& e) {
                    Rect grown(e.area.origin - Vec2(1, 1),
                               Size(e.area.size.width + 2, e.area.size.height + 2));
                    return grown.containsPoint(p);
                });
                if (onElement) continue;
                ++probed;
                const Tapped t = probe(p);
                for (Node* n : t.activated)
                    EXPECT_FALSE(isElement(all, n) || dynamic_cast<MRButton*>(n) ||
                                 dynamic_cast<MenuItemLabel*>(n) || dynamic_cast<MRBoardTile*>(n))
                        << s.name << ": background tap at (" << p.x << ", " << p.y << ") activated "
                        << describe(n);
                // A screen or an alert may claim the touch (swipes, tap to close); a button may not.
                for (Node* n : t.claimers)
                    EXPECT_EQ(dynamic_cast<MRButton*>(n), nullptr)
                        << s.name << ": background tap at (" << p.x << ", " << p.y << ") claimed by "
                        << describe(n);
            }
        EXPECT_GT(probed, 0) << s.name << ": no background left to tap";
    }

    // Main menu at the root, tutorials done, the screen above it.
    // (A factory: a scene made before the menu's first frame would be
    // released by that frame's pool drain.)
    void menuThen(Scene* (*makeScene)() = nullptr) {
        settings()->setBoolForKey(SettingsKeys::tutorial, true);
        settings()->setBoolForKey(SettingsKeys::tutorialMode2, true);
        harness->runScene(MainMenuPage::createScene());
        if (makeScene) {
            director()->pushScene(makeScene());
            harness->frame();
        }
    }
    void reset() {
        if (director()->getRunningScene() && director()->getSceneCount() > 1) {
            director()->popToSceneStackLevel(1);
            harness->frame();
        }
    }
    template <class T>
    void lockedAlert(int levelsNeeded, int page) {
        menuThen(&T::createScene);
        top<T>()->showLockedChapterWithNumberOfLevelsNeeded(levelsNeeded, page);
    }
    void winAlert(GAME_MODE mode) {
        LevelScene* play = pushLevel(mode, 0);
        ASSERT_NE(play, nullptr);
        solve(play);
        waitForWinAlert();
    }

    std::unordered_map<const Node*, int> order;

    static const std::vector<State>& states() {
        static const std::vector<State> all = {
            {"main menu", [](TouchSweep& t) { t.menuThen(); }, "Classic"},
            {"classic level select", [](TouchSweep& t) { t.menuThen(&LevelsPage::createScene); }, "16"},
            {"gold level select, two chapters open",
             [](TouchSweep& t) {
                 t.passFirst(SettingsKeys::lpass_mode2.name, 12);
                 t.menuThen(&LevelsMode2Page::createScene);
             },
             "16"},
            {"chapter locked alert", [](TouchSweep& t) { t.lockedAlert<LevelsPage>(10, 1); }, nullptr},
            {"new levels alert", [](TouchSweep& t) { t.lockedAlert<LevelsMode2Page>(-1, 3); }, "Facebook"},
            {"classic play", [](TouchSweep& t) { t.pushLevel(GAME_MODE_CLASSIC, 0); }, "Restart"},
            {"gold play", [](TouchSweep& t) { t.pushLevel(GAME_MODE_GOLD, 0); }, "Restart"},
            {"pause alert",
             [](TouchSweep& t) {
                 t.pushLevel(GAME_MODE_CLASSIC, 1);
                 t.harness->backKey();
             },
             "Continue"},
            {"classic win alert", [](TouchSweep& t) { t.winAlert(GAME_MODE_CLASSIC); }, "Next Level"},
            {"gold offer win alert",
             [](TouchSweep& t) {
                 // The gold play states before this one ended the offers.
                 t.settings()->setBoolForKey(SettingsKeys::hardModeDidPlayed, false);
                 t.settings()->setBoolForKey(SettingsKeys::firstHardModeOffer, false);
                 t.settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 9);
                 t.winAlert(GAME_MODE_CLASSIC);
             },
             "Play Gold mode"},
            {"rate offer win alert",
             [](TouchSweep& t) {
                 t.settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 3);
                 t.settings()->setIntegerForKey(SettingsKeys::offerGameCounter, 19);
                 t.winAlert(GAME_MODE_CLASSIC);
             },
             "Rate"},
            {"gold win alert", [](TouchSweep& t) { t.winAlert(GAME_MODE_GOLD); }, "Next Level"},
            {"classic tutorial",
             [](TouchSweep& t) { t.menuThen([] { return TutorialPage::createTutorial(0); }); }, nullptr},
            {"gold tutorial",
             [](TouchSweep& t) { t.menuThen([] { return TutorialMode2Page::createTutorial(0); }); }, nullptr},
            {"tutorial done alert",
             [](TouchSweep& t) {
                 t.menuThen([] { return TutorialPage::createTutorial(0); });
                 for (int i = 0; i < 2; ++i) {
                     t.swipeDir(DIRECTION_RIGHT);
                     t.settle(0.4);
                 }
             },
             "Continue"},
            {"main menu with the composer's entry",
             [](TouchSweep& t) {
                 GameConfig::get().composerEnabled = true;
                 t.menuThen();
             },
             "Compose"},
            {"composer mode select", [](TouchSweep& t) { t.runComposerStack(); }, "Black&White"},
            {"composed classic list",
             [](TouchSweep& t) {
                 t.settings()->setStringForKey(SettingsKeys::composedLevels, composer_test::classicList(5));
                 t.openList<LevelsComposedPage>();
             },
             "Delete"},
            {"composed gold list", [](TouchSweep& t) { t.openList<LevelsComposedMode2Page>(); }, nullptr},
            {"classic editor", [](TouchSweep& t) { t.openEditor<LevelComposePage, LevelsComposedPage>(1); },
             "next"},
            {"gold editor",
             [](TouchSweep& t) { t.openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(1); }, "next"},
            {"classic test play",
             [](TouchSweep& t) {
                 auto* editor = t.openEditor<LevelComposePage, LevelsComposedPage>(0);
                 ASSERT_NE(editor, nullptr);
                 t.tapNode(editor->getPlusButton());
                 t.tapNode(editor->getNextButton());
                 t.harness->frame();
             },
             nullptr},
        };
        return all;
    }
};

TEST_P(TouchSweep, EveryElementAnswersWhereItIsDrawnAndNothingElse) {
    for (const State& s : states()) {
        reset();
        sweep(s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TouchSweep,
                         // The three frames of the issue, and a small-class phone.
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(768, 1024), Size(270, 480)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
