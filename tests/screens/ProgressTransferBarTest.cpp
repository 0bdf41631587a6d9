// Copy progress and Paste progress on the main menu: what goes onto the
// clipboard, what a pasted text shows, that only Merge changes the store,
// and that an answer coming after the menu was left shows nothing.
#include <functional>
#include <optional>
#include <string>

#include "Data/ProgressTransfer.h"
#include "Menus/ProgressTransferBar.h"
#include "MenusFixture.h"
#include "record/SettingsKeys.h"
#include "services/Clipboard.h"

using namespace engine;

namespace {

// A clipboard that answers only when the test says so, as a browser's does.
struct HeldClipboard : ClipboardBackend {
    void copyText(const std::string&, std::function<void(CopyResult)> done) override {
        copies.push_back(done);
    }
    void pasteText(std::function<void(std::optional<std::string>)> done) override { pastes.push_back(done); }
    std::vector<std::function<void(CopyResult)>> copies;
    std::vector<std::function<void(std::optional<std::string>)>> pastes;
};

class ProgressTransferBarTest : public menus_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        auto owned = std::make_unique<MemoryClipboard>();
        clipboard = owned.get();
        Clipboard::setBackend(std::move(owned));
        setStore("0,1,2", "4", "1");
        openMenu();
    }
    void openMenu() {
        menu = openMainMenu();
        ASSERT_NE(menu, nullptr);
        for (Node* c : menu->getFooter()->getChildren())
            if (auto* b = dynamic_cast<ProgressTransferBar*>(c)) bar = b;
        ASSERT_NE(bar, nullptr);
    }
    void setStore(const std::string& classic, const std::string& gold, const std::string& perfect) {
        settings()->setStringForKey(SettingsKeys::lpass, classic);
        settings()->setStringForKey(SettingsKeys::lpass_mode2, gold);
        settings()->setStringForKey(SettingsKeys::lpar, perfect);
    }
    std::string classic() { return settings()->getStringForKey(SettingsKeys::lpass); }
    // The alert's title and its line, after its slide.
    std::vector<std::string> shown() {
        harness->advance(1);
        AletView* alert = bar->getAlert();
        if (!alert) return {};
        return {alert->getCenterLabel()->getString(), alert->getCenterBottomLabel()->getString()};
    }
    std::vector<std::string> lowerButtons() {
        std::vector<std::string> out;
        if (AletView* alert = bar->getAlert())
            for (const auto& b : alert->getLowerButtons()) out.push_back(b->getLabel()->getString());
        return out;
    }
    void tapAside() {
        harness->tap(Vec2(270, 900));
        harness->frame();
    }
    std::string copied() {
        clipboard->text.clear();
        tapNode(bar->getCopyButton());
        return clipboard->text;
    }
    void paste(const std::string& text) {
        clipboard->text = text;
        tapNode(bar->getPasteButton());
    }

    MemoryClipboard* clipboard = nullptr;
    MainMenuPage* menu = nullptr;
    ProgressTransferBar* bar = nullptr;
};

TEST_F(ProgressTransferBarTest, CopyPutsTheCheckedTextOnTheClipboardAndSaysWhatItHolds) {
    const std::string text = copied();
    std::string problem;
    const auto got = ProgressTransfer::decode(text, problem);
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, ProgressTransfer::fromStore());
    EXPECT_EQ(shown(), (std::vector<std::string>{"Progress copied", "3 classic, 1 gold level passed"}));
    // A tap closes it and changes nothing.
    tapAside();
    EXPECT_EQ(bar->getAlert(), nullptr);
    EXPECT_EQ(classic(), "0,1,2");

    clipboard->working = false;
    copied();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Progress not copied", "The clipboard could not be used."}));
}

// Every refused text: one line, the store as it was, the menu still there.
TEST_F(ProgressTransferBarTest, BadTextsAreRefusedWithOneLineAndChangeNothing) {
    const std::string good = copied();
    tapAside();
    setStore("5", "", "");
    std::string damaged = good;
    damaged[damaged.find("0,1,2")] = '3';
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nothing: the clipboard cannot be read
        const char* line;
    } cases[] = {
        {"damaged", damaged, "The text is damaged or cut off: copy it again."},
        {"truncated", good.substr(0, good.size() - 3), "The text is damaged or cut off: copy it again."},
        {"from a newer version", "Quenbo progress v2 c:0/g:/cp:/gp:/t:00 00000000",
         "It comes from a newer Quenbo: update this one."},
        {"empty", "", "There is no text to paste: copy it first."},
        {"foreign", "see you at the weekend", "This text is not Quenbo progress."},
        {"unreadable clipboard", std::nullopt, ProgressTransferBar::kUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard->working = c.text.has_value();
        paste(c.text.value_or(""));
        EXPECT_EQ(shown(), (std::vector<std::string>{ProgressTransferBar::kNotPastedTitle, c.line}));
        EXPECT_TRUE(lowerButtons().empty());
        tapAside();
        EXPECT_EQ(bar->getAlert(), nullptr);
        EXPECT_EQ(classic(), "5");
        EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpass_mode2), "");
    }
}

TEST_F(ProgressTransferBarTest, AGoodTextIsShownAndMergedOnlyOnMerge) {
    const std::string good = copied();
    tapAside();
    setStore("5", "", "");
    // Cancel, a tap beside the buttons and the back key all leave the store
    // alone; the back key closes the alert, not the game.
    for (const char* how : {"Cancel", "aside", "back key"}) {
        SCOPED_TRACE(how);
        paste(good);
        EXPECT_EQ(shown(), (std::vector<std::string>{"", "3 classic, 1 gold level passed"}));
        EXPECT_EQ(lowerButtons(), (std::vector<std::string>{"Cancel", "Merge"}));
        if (how == std::string("Cancel"))
            tapNode(bar->getAlert()->getLowerButtons()[0].get());
        else if (how == std::string("aside"))
            tapAside();
        else
            harness->backKey();
        harness->frame();
        EXPECT_EQ(bar->getAlert(), nullptr);
        EXPECT_EQ(classic(), "5");
        EXPECT_EQ(top<MainMenuPage>(), menu);
        EXPECT_FALSE(director()->hasEnded());
    }
    paste(good);
    shown();
    tapNode(bar->getAlert()->getLowerButtons()[1].get());
    EXPECT_EQ(classic(), "5,0,1,2");
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpass_mode2), "4");
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpar), "1");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Progress merged", "Now 4 classic, 1 gold level passed"}));
    tapAside();
    // The same text again brings nothing new.
    paste(good);
    shown();
    tapNode(bar->getAlert()->getLowerButtons()[1].get());
    EXPECT_EQ(shown(), (std::vector<std::string>{"Nothing new to add", "4 classic, 1 gold level passed"}));
    EXPECT_EQ(classic(), "5,0,1,2");
}

// The browser answers when it likes: one request for a double tap, and an
// answer that comes once the menu is covered shows nothing, then or later.
TEST_F(ProgressTransferBarTest, ALateAnswerOnALeftMenuShowsNothing) {
    auto owned = std::make_unique<HeldClipboard>();
    HeldClipboard* held = owned.get();
    Clipboard::setBackend(std::move(owned));
    tapNode(bar->getPasteButton());
    tapNode(bar->getPasteButton());
    tapNode(bar->getCopyButton());
    ASSERT_EQ(held->pastes.size(), 1u);
    EXPECT_TRUE(held->copies.empty());

    director()->pushScene(LevelsPage::createScene());
    harness->frame();
    held->pastes[0](ProgressTransfer::encode(ProgressTransfer::fromStore()));
    harness->frames(2);
    director()->popScene();
    harness->advance(1);
    EXPECT_EQ(top<MainMenuPage>(), menu);
    EXPECT_EQ(bar->getAlert(), nullptr);
    // The bar takes commands again.
    tapNode(bar->getCopyButton());
    EXPECT_EQ(held->copies.size(), 1u);
}

}  // namespace
