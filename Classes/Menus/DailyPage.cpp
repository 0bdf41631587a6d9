#include "Menus/DailyPage.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "Data/LevelDataModel.h"
#include "Play/LevelScene.h"
#include "Play/RulesPage.h"
#include "Services/SaveNotice.h"
#include "Widgets/LabelFit.h"
#include "Widgets/PlainRect.h"
#include "scene/Director.h"

using namespace engine;

namespace {

const char* kFont = "fonts/hamburg-demibold.ttf";
// The rules page's ink: 6.6:1 on the band.
constexpr Color3B kTextColor = RulesPage::kTextColor;
// The day numbers' chips, light on every day's colours.
constexpr Color3B kChipColor{236, 234, 232};
const char* kWeekdays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

Label* lineLabel(const std::string& text, float size) {
    Label* l = Label::createWithTTF(text, kFont, size);
    l->setColor(kTextColor);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    return l;
}

std::string number(const char* format, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

DailyPage* DailyPage::create() { return createAutoreleased<DailyPage>(); }

Scene* DailyPage::createScene() { return rebuildableScene<DailyPage>(); }

int64_t DailyPage::today() {
    if (auto shared = SharedData::getInstance(); shared && shared->today) return *shared->today;
    return puzzle::gen::utcDay(static_cast<int64_t>(std::time(nullptr)));
}

std::string DailyPage::titleFor(int64_t day) {
    return "Daily " + puzzle::gen::dayText(puzzle::gen::dayOf(day));
}

LevelsMenuHeader* DailyPage::getHeader() {
    if (!header) {
        Page::header = header = LevelsMenuHeader::create();
        header->setPosition(getHeaderPoint());
    }
    return header;
}

bool DailyPage::init() {
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    getHeader()->getLeftTitleLabel()->setString("Daily");
    CenterView* view = getCenterView();
    // The board panel and strip of the frame stay out: this screen draws its own.
    view->getBoardView()->setVisible(false);
    view->getTopView()->setVisible(false);
    const Size c = view->getContentSize();
    // Font sizes are for the phone frame's 540 x 600 points band; other
    // frames scale them, by the tighter of the two.
    const float k = std::min(c.width / 540, c.height / 600);
    auto makeLine = [k](const std::string& text, float size) { return lineLabel(text, size * k); };

    dateLine = makeLine("", 34);
    dateLine->setPosition(c.width / 2, c.height * 0.93f);
    view->addChild(dateLine);

    struct Mode {
        GAME_MODE mode;
        const char* picture;
        const char* text;
        float x;
        MRButton** button;
        Label** line;
    };
    for (const Mode& m :
         {Mode{GAME_MODE_CLASSIC, "MainMenuButton.png", "Classic", 0.27f, &classicButton, &classicLine},
          Mode{GAME_MODE_GOLD, "orangeButton.png", "Gold", 0.73f, &goldButton, &goldLine}}) {
        MRButton* b = MRButton::createWithImage(m.picture);
        if (!b) return false;
        b->setLabelSize(25);
        b->setLabelString(m.text);
        b->setTTFFont(kFont, 35);
        b->setPosition(c.width * m.x, c.height * 0.79f);
        // Two side by side: each within its half of the screen.
        const float room = c.width * 0.42f;
        if (b->getContentSize().width > room) b->setScale(room / b->getContentSize().width);
        const GAME_MODE mode = m.mode;
        b->setTouchDownCallback([this, mode](Ref*) { playAction(mode); });
        view->addChild(b);
        *m.button = b;
        Label* line = makeLine("", 26);
        line->setPosition(c.width * m.x, c.height * 0.69f);
        view->addChild(line);
        *m.line = line;
    }

    streakLine = makeLine("", 32);
    streakLine->setPosition(c.width / 2, c.height * 0.59f);
    view->addChild(streakLine);
    Label* last = makeLine("Last 30 days", 26);
    last->setPosition(c.width / 2, c.height * 0.52f);
    fitLabel(last, 1, c.width * 0.9f);
    view->addChild(last);

    // Ten days a row, three rows, oldest first; each day a classic (left)
    // and a gold (right) half.
    const float cell = std::min(c.width * 0.86f / 10, c.height * 0.36f / 3);
    const float gap = cell * 0.1f;
    const float left = (c.width - 10 * cell) / 2;
    const float top = c.height * 0.48f;
    for (int i = 0; i < kDaysShown; ++i) {
        const int row = i / 10, col = i % 10;
        const float x = left + col * cell + gap / 2;
        const float y = top - row * cell - gap / 2;
        const float half = (cell - gap) / 2;
        for (int h = 0; h < 2; ++h) {
            Sprite* s = createPlainRect(Size(half, cell - gap), kUnplayed);
            s->setAnchorPoint(Vec2(0, 1));
            s->setPosition(x + h * half, y);
            view->addChild(s);
            halves.push_back(s);
        }
        // The number on a light chip of its own, readable on any day's colours.
        const Size chip((cell - gap) * 0.6f, (cell - gap) * 0.6f);
        Sprite* back = createPlainRect(chip, kChipColor);
        back->setAnchorPoint(Vec2(0.5f, 0.5f));
        back->setPosition(x + half, y - (cell - gap) / 2);
        view->addChild(back);
        Label* n = makeLine("", 20);
        n->setPosition(back->getPosition());
        view->addChild(n);
        chipSize = chip;
        dayNumbers.push_back(n);
    }
    Label* legend = makeLine("Left classic, right gold; darker: perfect, grey: tried", 22);
    legend->setPosition(c.width / 2, top - 3 * cell - c.height * 0.04f);
    fitLabel(legend, 1, c.width * 0.92f);
    view->addChild(legend);
    refresh();
    return true;
}

void DailyPage::onEnter() {
    Page::onEnter();
    // Back from a puzzle, or a new day begun while away.
    refresh();
}

std::string DailyPage::resultLine(const DailyResult& r) {
    if (r.perfect) return number("Perfect! %i moves", r.moves);
    if (r.won) return number("Won in %i moves", r.moves);
    if (r.played) return "Not won yet";
    return "New today";
}

void DailyPage::refresh() {
    if (!dateLine) return;
    const int64_t day = today();
    const puzzle::gen::Day d = puzzle::gen::dayOf(day);
    dateLine->setString(std::string(kWeekdays[puzzle::gen::weekday(day)]) + " " + puzzle::gen::dayText(d));
    const Size c = getCenterView()->getContentSize();
    fitLabel(dateLine, 1, c.width * 0.9f);
    const DailyResults results = DailyResults::load();
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        Label* line = getResultLabel(mode);
        line->setString(isMaking() && making == mode ? "Making the puzzle..."
                                                     : resultLine(results.result(day, mode)));
        fitLabel(line, 1, c.width * 0.44f);
    }
    streakLine->setString(number("Streak %i   Best %i", results.currentStreak(day), results.bestStreak()));
    fitLabel(streakLine, 1, c.width * 0.9f);
    for (int i = 0; i < kDaysShown; ++i) {
        const int64_t shown = day - (kDaysShown - 1) + i;
        const DailyResult rc = results.result(shown, GAME_MODE_CLASSIC);
        const DailyResult rg = results.result(shown, GAME_MODE_GOLD);
        halves[static_cast<size_t>(2 * i)]->setColor(rc.perfect  ? kClassicPerfect
                                                     : rc.won    ? kClassicWon
                                                     : rc.played ? kTried
                                                                 : kUnplayed);
        halves[static_cast<size_t>(2 * i + 1)]->setColor(rg.perfect  ? kGoldPerfect
                                                         : rg.won    ? kGoldWon
                                                         : rg.played ? kTried
                                                                     : kUnplayed);
        Label* n = dayNumbers[static_cast<size_t>(i)];
        n->setString(std::to_string(puzzle::gen::dayOf(shown).day));
        fitLabel(n, 1, 0.9f * chipSize.width, 0.9f * chipSize.height);
    }
}

void DailyPage::playAction(GAME_MODE mode) {
    if (!isTopScreen() || isMaking()) return;
    const int64_t day = today();
    const puzzle::gen::Mode gen =
        mode == GAME_MODE_GOLD ? puzzle::gen::Mode::Gold : puzzle::gen::Mode::Classic;
    // Tens of milliseconds: the Background pool's work lane (the page's
    // worker), never a frame.
    making = mode;
    maker.runNamed(puzzle::gen::kDailyJob, puzzle::gen::dailyRequest(gen, day),
                   [](const std::string& request) { return puzzle::gen::answerDailyRequest(request); },
                   [this, mode, gen, day](std::string reply) {
                       puzzle::gen::DailyPuzzle p;
                       if (puzzle::gen::dailyFromReply(reply, gen, day, p))
                           play(p, mode);
                       else
                           refresh();
                   });
    refresh();
}

void DailyPage::play(const puzzle::gen::DailyPuzzle& puzzle, GAME_MODE mode) {
    refresh();
    if (!isTopScreen()) return;
    puzzle::Layout<int> layout;
    layout.side = puzzle.level.side;
    layout.start = puzzle.level.start;
    for (int i = 0; i < puzzle.level.cells(); ++i) {
        layout.value[static_cast<size_t>(i)] = puzzle.level.value[static_cast<size_t>(i)];
        layout.kind[static_cast<size_t>(i)] = puzzle.level.kind[static_cast<size_t>(i)];
    }
    std::unique_ptr<LevelDataModel> level = LevelDataModel::fromLayout(layout, puzzle.level.par);
    if (!level) return;
    const int64_t day = puzzle.day;
    DailyResults results = DailyResults::load();
    results.markPlayed(day, mode);
    results.save();
    OutsideLevel outside;
    outside.title = titleFor(day);
    outside.won = [day, mode](int moves, bool perfect) {
        // Read afresh: the other mode's result may have come in meanwhile.
        DailyResults now = DailyResults::load();
        now.markWon(day, mode, moves, perfect);
        return now.save();
    };
    if (Scene* scene = LevelScene::outsideScene(std::move(level), mode, std::move(outside), &opened))
        Director::getInstance()->pushScene(scene);
}
