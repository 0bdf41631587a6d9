// Renders the screens' building blocks through the SDL software renderer
// into PNG files in the test output folder, for a person to look at, and
// samples a few pixels so a broken frame fails here first.
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../common/PixelProbes.h"
#include "Data/BoardData.h"
#include "Menus/LevelsBoard.h"
#include "Menus/LevelsCenterViewTop.h"
#include "Play/Board.h"
#include "Play/LevelCenterView.h"
#include "Play/LevelHeader.h"
#include "Widgets/AletView.h"
#include "Widgets/LevelsMenuHeader.h"
#include "Widgets/Page.h"
#include "WidgetsFixture.h"
#include "backends/sdl/SdlBackend.h"
#include "record/SettingsKeys.h"

using namespace engine;

namespace {

// The folder macro must expand to a string literal supplied by the build. SetUp creates the folder
// before a picture is written.
const std::string kOut = std::string(QUENBO_TEST_OUTPUT_DIR) + "/widgets";

// Boots a 720 by 1280 screen on the SDL renderer for each test. A test builds its scene, calls
// shoot to draw and save a frame, and then samples pixels, so the probes come after shoot.
class RenderTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. This must run
        // before boot, because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Creates missing parent folders too, and a folder that already exists is no error.
        std::filesystem::create_directories(kOut);
        boot({720, 1280}, true);
        renderer = dynamic_cast<sdl::SdlRenderer*>(Director::getInstance()->getRenderer());
        // The cast gives null for any other renderer. A skip in SetUp also keeps the test body
        // from running, so the bodies need no check of their own.
        if (!renderer) GTEST_SKIP() << "no SDL offscreen renderer";
    }
    // Draws one frame and then saves it, so changes made to the scene just before are in the
    // picture. The ASSERT leaves this helper alone; the calling test goes on to its pixel checks.
    // The size limit catches a file that exists but holds next to nothing.
    void shoot(const std::string& name) {
        harness->frame();
        std::string path = kOut + "/" + name + ".png";
        ASSERT_TRUE(harness->capturePng(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
    // Pixel at (x, y) in screen coordinates with the origin at the bottom left.
    Color4B pixel(float x, float y) { return probes::at(x, y); }
    // A label drawn over `background`: enough of its box is ink.
    static void expectInk(const Node* label, Color3B background, int atLeast = 40) {
        // background has to be the colour really drawn behind the label. With another colour, the
        // empty box itself could count as ink and hide a missing text.
        EXPECT_GE(probes::inkIn(widgets_test::worldRect(label), background), atLeast)
            << "no text drawn over " << probes::show(Color4B(background.r, background.g, background.b, 255));
    }
    // Compares channel by channel and ignores alpha. With the default tolerance a wanted 194
    // accepts 191 to 197.
    static void expectNear(Color4B c, Color3B want, int tolerance = 3) {
        EXPECT_NEAR(c.r, want.r, tolerance);
        EXPECT_NEAR(c.g, want.g, tolerance);
        EXPECT_NEAR(c.b, want.b, tolerance);
    }
    // Borrowed from the director, and not null in any test body because SetUp skips otherwise.
    sdl::SdlRenderer* renderer = nullptr;
};

// The page every picture is shown on: background, bands and back button.
Page* framedPage() {
    // The background gets z-order -1 so that it stays behind the bands and whatever a test adds
    // later.
    Page* page = Page::create();
    page->addChild(page->getBackground(), -1);
    page->getPageBackButton()->setVisible(true);
    return page;
}

TEST_F(RenderTest, FrameWithItsBands) {
    runWith(framedPage());
    shoot("frame");
    // y counts from the bottom, so a distance from the top is subtracted from 1280. The header
    // covers the top 288, from 992 up, and the footer the lowest 192; 1130 is well inside the
    // header.
    expectNear(pixel(360, 1280 - 150), Color3B(224, 221, 217));  // header
    expectNear(pixel(360, 60), Color3B(224, 221, 217));          // footer
    expectNear(pixel(5, 640), Color3B(194, 192, 190));           // center view
    // y = 993, just above the header's lower edge at 992. The line is thin, so moving the probe by
    // a few pixels would miss it.
    expectNear(pixel(360, 1280 - 288 + 1), Color3B(175, 170, 165));  // header's shadow line
    expectNear(pixel(360, 192 - 1), Color3B(255, 255, 255));         // footer's top line
}

// The panel and band greys differ by 20 in each channel, far more than expectNear's tolerance of
// 3, so a probe can tell one from the other.
const Color3B kPanelGrey(159, 155, 151);
const Color3B kBandGrey(179, 175, 171);
const Color3B kOrange(249, 160, 65);

// What one alert type must show. A flag left false is checked as well: the band must be bare at
// that place, or the page must show below the panel. The cases use designated initializers, which
// must follow the order of declaration, so keep the order when adding a field.
struct AlertShot {
    int type;
    const char* name;
    bool winTitle = false;  // else the centre title
    bool menu = false;      // "Menu" on the left of the band
    bool right = false;     // a button on the right of the band
    bool centred = false;   // one button in the band's middle
    bool bandText = false;
    bool offer = false;
};

class AlertRender : public RenderTest, public ::testing::WithParamInterface<AlertShot> {};

// Builds one alert over the framed page, lets its animation end and checks it from top to bottom:
// darkened page, panel, title, band with its buttons, and what lies below. World rectangles are
// read after the animation, since positions taken earlier could be out of date.
TEST_P(AlertRender, AfterItsAnimation) {
    const AlertShot& c = GetParam();
    Page* page = framedPage();
    runWith(page);
    AletView* alert = AletView::createWitRectAndType(Rect(0, 0, 720, 1280), c.type);
    ASSERT_NE(alert, nullptr);
    alert->setPosition(360, 640);
    // The test fills in both texts for this type; the label checks further down need something
    // drawn in them.
    if (c.type == ALERT_CHAPTER_LOCKED) {
        alert->getCenterLabel()->setString("Chapter 2 is locked");
        alert->getCenterBottomLabel()->setString("Complete 4 levels more");
    }
    page->addChild(alert, 10);
    // Moves time on far enough for the alert to reach its final place before the picture is taken.
    harness->advance(1.0);
    shoot(c.name);
    // Outside the panel: the page's grey darkened by (43, 41, 41) at 150/255.
    const float a = 150.0f / 255;
    // Blends the centre view's grey with the cover at about 0.59 opacity. Red is 194 * 0.41 + 43 *
    // 0.59, about 105.2. The cast cuts off decimals, so adding 0.5 first rounds to the nearest
    // value; the result is (105, 103, 102).
    Color3B dark(static_cast<uint8_t>(194 * (1 - a) + 43 * a + 0.5f), static_cast<uint8_t>(192 * (1 - a) + 41 * a + 0.5f),
                 static_cast<uint8_t>(190 * (1 - a) + 41 * a + 0.5f));
    expectNear(pixel(360, 950), dark, 4);
    Rect panel = widgets_test::worldRect(alert->getCenterView());
    // x = 3 keeps to the left edge, away from titles and buttons, so the bare panel colour is
    // read.
    expectNear(pixel(3, panel.getMaxY() - 3), Color3B(159, 155, 151));

    // The band's top edge on the panel, the title above it, the band text.
    Rect band = widgets_test::worldRect(alert->getCenterBottomView());
    // Probes 2 pixels to either side of the band's top edge, so a band shifted by a few pixels
    // fails one of the two.
    expectNear(pixel(3, band.getMaxY() + 2), kPanelGrey);
    expectNear(pixel(3, band.getMaxY() - 2), kBandGrey);
    expectNear(pixel(3, band.getMinY() + 2), kBandGrey);
    expectInk(c.winTitle ? alert->getRightLabel() : alert->getCenterLabel(), kPanelGrey);
    if (c.bandText) expectInk(alert->getCenterBottomLabel(), kBandGrey);
    // Where the band's buttons sit: something drawn there, or the bare band.
    const float W = 720, y = band.getMidY();
    // The centres are x = 72, 648 and 360. Band text and a centred button share the middle, so
    // either one makes that place count as drawn.
    for (auto [x, drawn] : {std::pair{0.1f * W, c.menu}, std::pair{0.9f * W, c.right},
                            std::pair{0.5f * W, c.centred || c.bandText}}) {
        // Looks at a box of 30 by 30, 900 pixels in all. A drawn part must fill more than 50 of
        // them, while a bare band must have none.
        const int ink = probes::inkIn(Rect(x - 15, y - 15, 30, 30), kBandGrey, 30);
        if (drawn)
            EXPECT_GT(ink, 50) << "nothing at x " << x;
        else
            EXPECT_EQ(ink, 0) << "something at x " << x;
    }
    // Below the panel: the offer's orange band and its button band, or the
    // darkened page.
    if (c.offer) {
        // Has to stop here on failure, because the band's rectangle is read next.
        ASSERT_NE(alert->getOfferBand(), nullptr);
        Rect offer = widgets_test::worldRect(alert->getOfferBand());
        Rect buttons = widgets_test::worldRect(alert->getOfferButtonBand());
        expectNear(pixel(3, offer.getMidY()), kOrange);
        expectNear(pixel(3, buttons.getMidY()), kBandGrey);
        expectInk(alert->getOfferLabel(), kOrange);
        // Samples the middle of the button band; a colour close to the band's own grey would mean
        // that no button was drawn there.
        EXPECT_GT(probes::distance(pixel(W / 2, buttons.getMidY()), kBandGrey), 30) << "no offer button";
        EXPECT_GT(panel.getMinY(), offer.getMaxY());
    } else {
        expectNear(pixel(3, panel.getMinY() - 0.95f * band.size.height), dark, 4);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, AlertRender,
                         ::testing::Values(AlertShot{.type = ALERT_LEVEL_COMPLETED, .name = "alert_level_completed",
                                                     .winTitle = true, .menu = true, .right = true},
                                           AlertShot{.type = ALERT_CHAPTER_LOCKED, .name = "alert_chapter_locked",
                                                     .bandText = true},
                                           AlertShot{.type = ALERT_WELL_DONE, .name = "alert_well_done", .centred = true},
                                           AlertShot{.type = ALERT_TUTORIAL_COMPLETED,
                                                     .name = "alert_tutorial_completed", .centred = true},
                                           AlertShot{.type = ALERT_GAME_PAUSED, .name = "alert_game_paused",
                                                     .menu = true, .right = true},
                                           AlertShot{.type = ALERT_GOLD_MODE_OFFER, .name = "alert_gold_mode_offer",
                                                     .winTitle = true, .menu = true, .right = true, .offer = true},
                                           AlertShot{.type = ALERT_RATE_OFFER, .name = "alert_rate_offer",
                                                     .winTitle = true, .menu = true, .right = true, .offer = true}),
                         [](const ::testing::TestParamInfo<AlertShot>& info) { return std::string(info.param.name); });
// clang-format on

// The locked-chapter alert in the form the level-select screen uses when
// every level is passed: no title, the band lifted into the panel, three
// buttons below it.
TEST_F(RenderTest, NewLevelsComingAlert) {
    Page* page = framedPage();
    runWith(page);
    AletView* alert = AletView::createWitRectAndType(Rect(0, 0, 720, 1280), ALERT_CHAPTER_LOCKED);
    alert->setPosition(360, 640);
    alert->getCenterLabel()->setString("");
    alert->getCenterBottomLabel()->setString("New levels are coming soon");
    Sprite* band = alert->getCenterBottomView();
    Sprite* panel = alert->getCenterView();
    // Moves the anchor to the band's middle, so the position set below places its centre. Dividing
    // by 1.75 puts it at about 0.57 of the panel's height: 200 in a panel 350 high.
    band->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The band takes the panel's grey and blends into it, which is why its text is checked against
    // kPanelGrey below.
    band->setColor(Color3B(159, 155, 151));
    band->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 1.75f);
    alert->getCenterBottomLabel()->setScale(0.9f);
    // The null callbacks are enough here, as the buttons are drawn but not tapped.
    for (const char* name : {"Share", "Facebook", "Rate"}) alert->addLowerButton(name, nullptr);
    page->addChild(alert, 10);
    harness->advance(1.0);
    shoot("alert_new_levels_coming");
    const auto& buttons = alert->getLowerButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // The top of the first button must lie below the lifted band; the extra 1 leaves room for
    // touching edges.
    EXPECT_LT(widgets_test::worldRect(buttons[0].get()).getMaxY(), widgets_test::worldRect(band).getMinY() + 1);
    // The text on the lifted band, the three buttons drawn with panel grey
    // between them.
    expectInk(alert->getCenterBottomLabel(), kPanelGrey);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Rect r = widgets_test::worldRect(buttons[i].get());
        EXPECT_GT(probes::inkIn(r, kPanelGrey, 30), 500) << "button " << i;
        // The gap check needs a neighbour on the left, which the first button does not have.
        if (i == 0) continue;
        Rect left = widgets_test::worldRect(buttons[i - 1].get());
        // Samples halfway between two buttons: edges at 230 and 250 give x = 240. Overlapping
        // buttons would show their picture here. This relies on the list running from left to
        // right.
        expectNear(pixel((left.getMaxX() + r.getMinX()) / 2, r.getMidY()), kPanelGrey);
    }
}

// A level-select look-alike: header, pager strip and the grid of page 0.
class LevelsCenter : public CenterView {
public:
    // Adding the top view also creates the pager, so the pager field is set once this returns a
    // view.
    static LevelsCenter* createWithRect(const Rect& rect) {
        auto* v = createAutoreleased<LevelsCenter>();
        if (!v) return nullptr;
        v->setTextureRect(rect);
        v->addChild(v->getBoardView());
        v->addChild(v->getTopView());
        return v;
    }
    // Builds the strip on the first call and returns the same one afterwards. Its anchor is the
    // top left corner, so the y passed to setPosition is the strip's upper edge, worked out from
    // the board's height.
    CenterViewTop* getTopView() override {
        if (!pager) {
            Size r = getTopViewRect();
            pager = LevelsCenterViewTop::createWithRectWithMode(Rect(0, 0, r.width, r.height), GAME_MODE_CLASSIC);
            pager->setAnchorPoint(Vec2(0, 1));
            pager->setPosition(0, getTopViewY(getBoardView()->getContentSize().height, r.height));
        }
        return pager;
    }
    // Keeps the strip's exact type within reach, so the test can set counts and callbacks that
    // CenterViewTop does not offer by itself.
    LevelsCenterViewTop* pager = nullptr;
};

class LevelsPage : public Page {
public:
    static LevelsPage* create() { return createAutoreleased<LevelsPage>(); }
    // Puts the level-select header in place of the page's own. The pointer is kept, so later calls
    // return the same header instead of building a second one.
    Header* getHeader() override {
        if (!header) {
            header = LevelsMenuHeader::create();
            header->setPosition(getHeaderPoint());
        }
        return header;
    }
    // The same build-once pattern as the header. With the anchor at (0, 0), the position is the
    // view's lower left corner.
    CenterView* getCenterView() override {
        if (!centerView) {
            centerView = LevelsCenter::createWithRect(getCenterViewRect());
            centerView->setAnchorPoint(Vec2(0, 0));
            centerView->setPosition(getCenterViewPoint());
        }
        return centerView;
    }
};

TEST_F(RenderTest, PagerAndGridOfFortyLevelsWithTwelvePassed) {
    std::string passed;
    // Builds "0,1,...,11", which is twelve passed levels of the forty.
    for (int i = 0; i < 12; ++i) passed += (i ? "," : "") + std::to_string(i);
    Settings::getInstance()->setStringForKey(SettingsKeys::lpass, passed);
    Settings::getInstance()->setBoolForKey(SettingsKeys::tutorial, true);

    LevelsPage* page = LevelsPage::create();
    page->addChild(page->getBackground(), -1);
    page->getPageBackButton();
    runWith(page);
    auto* center = static_cast<LevelsCenter*>(page->getCenterView());
    LevelsCenterViewTop* pager = center->pager;
    // Counts and callback have to be set before reloadData, which builds the buttons from them and
    // asks for the first page.
    pager->numberOfPages = 3;
    pager->numberOfLevels = 40;
    // Allows pages 0 and 1 and refuses page 2, so the initial question about page 0 is accepted.
    pager->setButtonSelectedCallback([](int p) { return p <= 1; });
    pager->reloadData();

    LevelsBoardData data(0, GAME_MODE_CLASSIC);
    data.numberOfLevels = 40;
    data.halfHeightLimit = false;
    CenterViewBoard* area = center->getBoardView();
    // The parent size has to be in the data before the grid is created from it. data is a local
    // and the grid gets its address, so keep it alive as long as the grid is in use.
    data.parentSize = area->getContentSize();
    LevelsBoard* grid = LevelsBoard::createWithBoardData(&data);
    grid->setPosition(area->getContentSize().width / 2, area->getContentSize().height / 2);
    area->addChild(grid);
    shoot("levels_40_passed_12");

    // A passed and an unpassed cell differ; the page-1 border shows.
    Vec2 passedCell = widgets_test::worldCenter(dynamic_cast<LevelsTile*>(grid->getTileAt({3, 0}))->getTileButton());
    Vec2 lockedCell = widgets_test::worldCenter(dynamic_cast<LevelsTile*>(grid->getTileAt({0, 3}))->getTileButton());
    // 30 pixels left of and below the centre misses the number and hits the cell's face.
    Color4B a = pixel(passedCell.x - 30, passedCell.y - 30), b = pixel(lockedCell.x - 30, lockedCell.y - 30);
    EXPECT_NE(Color3B(a.r, a.g, a.b), Color3B(b.r, b.g, b.b));
    EXPECT_EQ(pager->selectedPage, 0);
    // A passed and a locked cell both show their number.
    for (tilePosition at : {tilePosition(3, 0), tilePosition(0, 3)}) {
        MRButton* cell = dynamic_cast<LevelsTile*>(grid->getTileAt(at))->getTileButton();
        Vec2 m = widgets_test::worldCenter(cell);
        // Takes the background from the cell itself, so the same ink check works for the passed
        // and the locked picture.
        Color4B face = pixel(m.x - 30, m.y - 30);
        expectInk(cell->getLabel(), Color3B(face.r, face.g, face.b));
    }
}

// The play screen's counterpart to LevelsPage: it supplies the play header and centre view through
// the same build-once getters.
class PlayPage : public Page {
public:
    static PlayPage* create() { return createAutoreleased<PlayPage>(); }
    Header* getHeader() override {
        if (!header) {
            header = LevelHeader::create();
            header->setPosition(getHeaderPoint());
        }
        return header;
    }
    CenterView* getCenterView() override {
        if (!centerView) {
            centerView = LevelCenterView::createWithRect(getCenterViewRect());
            centerView->setAnchorPoint(Vec2(0, 0));
            centerView->setPosition(getCenterViewPoint());
        }
        return centerView;
    }
};

TEST_F(RenderTest, PlayScreenFrameWithHeaderStripAndBoard) {
    // Set before the page is built, so that the sound toggle's picture does not depend on an
    // earlier state.
    AudioManager::getInstance()->setSoundsEnable(true);
    PlayPage* page = PlayPage::create();
    page->addChild(page->getBackground(), -1);
    page->getPageBackButton();
    runWith(page);
    static_cast<LevelHeader*>(page->getHeader())->getLeftTitleLabel()->setString("Level 1-7");

    rapidjson::Document doc;
    // Sixteen values for a board of four by four, written in groups of four.
    doc.Parse("[2,3,2,1, 3,3,2,2, 1,2,3,2, 2,1,2,3]");
    // The second argument is the active tile, at row 0 and column 0; the rim check at the end
    // expects the white border there.
    BoardData values(doc, tilePosition(0, 0));
    CenterView* center = page->getCenterView();
    Size side = center->getBoardView()->getContentSize();
    // The size goes in before the board is created from these values.
    values.setParentSize(side);
    values.halfHeightLimit = false;
    Board* board = Board::createWithBoardData(&values);
    ASSERT_NE(board, nullptr);
    // The board becomes a child of the centre view and not of the board view, so it takes over the
    // board view's position in the same parent.
    board->setPosition(center->getBoardView()->getPosition());
    center->addChild(board);
    shoot("play_screen");
    expectNear(pixel(360, 1280 - 150), Color3B(224, 221, 217));
    Rect undo = widgets_test::worldRect(static_cast<LevelCenterView*>(center)->getTopView()->getUndoButton());
    // The lowest point of Undo must stay above the top of the board, so the strip and the board do
    // not overlap.
    EXPECT_GT(undo.getMinY(), widgets_test::worldRect(board).getMaxY());

    // The title in the header, Restart and Undo on their pictures.
    const Color3B header(224, 221, 217);
    expectInk(static_cast<LevelHeader*>(page->getHeader())->getLeftTitleLabel(), header);
    LevelCenterViewTop* strip = static_cast<LevelCenterView*>(center)->getTopView();
    for (MRButton* b : {strip->getRestartButton(), strip->getUndoButton()}) {
        Rect r = widgets_test::worldRect(b);
        // Samples 8% in from the left edge, beside the label: 16 pixels for a button 200 wide. A
        // colour close to the centre view's grey would mean a missing picture; otherwise it serves
        // as the background for the ink check.
        Color4B face = pixel(r.getMinX() + 0.08f * r.size.width, r.getMidY());
        EXPECT_GT(probes::distance(face, Color3B(194, 192, 190)), 30) << "no button picture";
        expectInk(b->getLabel(), Color3B(face.r, face.g, face.b));
    }
    // Plain tiles in the light face with their value; the active one inside
    // its white border.
    const Size cell = board->getTileSize();
    for (tilePosition at : {tilePosition(0, 0), tilePosition(1, 2), tilePosition(3, 3)}) {
        // Tile positions are relative to the board, while the probes need screen coordinates.
        Vec2 centre = board->convertToWorldSpace(board->getTilePositionAt(at));
        Color4B face =
            probes::meanAround(Vec2(centre.x - 0.3f * cell.width, centre.y - 0.3f * cell.height), 4);
        // Averaging around a point away from the number smooths out small variations in the face,
        // and the tolerance of 10 covers the rest. The active tile has the same face and differs
        // in its rim.
        expectNear(face, Color3B(84, 112, 132), 10);
        expectInk(board->getTileAt(at)->getValueLabel(), Color3B(84, 112, 132));
        const bool active = at.row == 0 && at.column == 0;
        // 0.45 of the width from the centre is just inside the edge at 0.5: 45 of 50 pixels for a
        // tile 100 wide. That is where the active tile's white border runs.
        const int rim =
            probes::distance(pixel(centre.x - 0.45f * cell.width, centre.y), Color3B(255, 255, 255));
        if (active)
            EXPECT_LE(rim, 3);
        else
            EXPECT_GT(rim, 60);
    }
}

}  // namespace
