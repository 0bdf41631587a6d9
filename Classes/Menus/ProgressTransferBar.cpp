#include "Menus/ProgressTransferBar.h"

#include <algorithm>

#include "Widgets/LabelFit.h"
#include "Widgets/Page.h"
#include "base/Log.h"
#include "input/Input.h"
#include "scene/Director.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/hamburg-demibold.ttf";

MRButton* makeButton(const char* text, float width, float height) {
    MRButton* b = MRButton::createWithImage("MainMenuButton.png");
    if (!b) return nullptr;
    b->setLabelString(text);
    b->setTTFFont(kFont, 30);
    // Two side by side in the band, whatever the picture's size class.
    const Size s = b->getContentSize();
    if (s.width > 0 && s.height > 0) b->setScale(std::min(width / s.width, height / s.height));
    if (Label* label = b->getLabel()) fitLabel(label, label->getScaleX(), s.width * 0.9f, s.height * 0.8f);
    b->setTouchAreaScaleY(1.4f);
    return b;
}

}  // namespace

ProgressTransferBar* ProgressTransferBar::createForPage(Page* page, Node* footer) {
    return createWith<ProgressTransferBar>(&ProgressTransferBar::initWithPage, page, footer);
}

bool ProgressTransferBar::initWithPage(Page* owner, Node* footer) {
    if (!Node::init() || !owner || !footer) return false;
    page = owner;
    const Size band = footer->getContentSize();
    setContentSize(band);
    const float width = band.width * 0.42f, height = band.height * 0.5f;
    copyButton = makeButton("Copy progress", width, height);
    pasteButton = makeButton("Paste progress", width, height);
    if (!copyButton || !pasteButton) return false;
    copyButton->setPosition(band.width * 0.27f, band.height * 0.5f);
    pasteButton->setPosition(band.width * 0.73f, band.height * 0.5f);
    copyButton->setTouchDownCallback([this](Ref* sender) { copyAction(sender); });
    pasteButton->setTouchDownCallback([this](Ref* sender) { pasteAction(sender); });
    addChild(copyButton);
    addChild(pasteButton);
    return true;
}

AletView* ProgressTransferBar::getAlert() const {
    return alert && alert->getParent() ? alert.get() : nullptr;
}

bool ProgressTransferBar::ready() const { return !waiting && !getAlert() && page->isTopScreen(); }

void ProgressTransferBar::copyAction(Ref*) {
    if (!ready()) return;
    const ProgressSnapshot progress = ProgressTransfer::fromStore();
    const std::string summary = ProgressTransfer::summary(progress);
    waiting = true;
    // Held until the answer: it may come after the menu was left.
    RefPtr<ProgressTransferBar> self(this);
    Clipboard::copyText(ProgressTransfer::encode(progress), [self, summary](CopyResult result) {
        self->waiting = false;
        if (self->isRunning()) self->didCopy(result, summary);
    });
}

void ProgressTransferBar::didCopy(CopyResult result, const std::string& summary) {
    switch (result) {
        case CopyResult::copied:
            showAlert("Progress copied", summary);
            break;
        case CopyResult::shared:
            showAlert("Progress shared", summary);
            break;
        case CopyResult::failed:
            showAlert("Progress not copied", "The clipboard could not be used.");
            break;
    }
}

void ProgressTransferBar::pasteAction(Ref*) {
    if (!ready()) return;
    waiting = true;
    RefPtr<ProgressTransferBar> self(this);
    Clipboard::pasteText([self](std::optional<std::string> text) {
        self->waiting = false;
        if (self->isRunning()) self->didPaste(text);
    });
}

void ProgressTransferBar::didPaste(const std::optional<std::string>& text) {
    if (!text) {
        showAlert(kNotPastedTitle, kUnreadable);
        return;
    }
    std::string problem;
    pasted = ProgressTransfer::decode(*text, problem);
    if (!pasted) {
        Log::writef("Paste progress: %s", problem.c_str());
        showAlert(kNotPastedTitle, problem);
        return;
    }
    // What the text holds, and the choice; a tap beside the buttons, the
    // back key or Enter is "Cancel".
    AletView* confirm = showAlert("", ProgressTransfer::summary(*pasted));
    if (!confirm) return;
    const float panel = confirm->getCenterView()->getContentSize().height;
    Sprite* bottom = confirm->getCenterBottomView();
    bottom->setAnchorPoint(Vec2(0.5f, 0.5f));
    bottom->setPosition(confirm->getCenterView()->getContentSize().width / 2, panel / 1.75f);
    confirm->setScoreLine("Add this progress to this device?");
    // Plain `this`: the alert must not hold the bar that holds it; both go
    // with the page.
    confirm->addLowerButton("Cancel", [this](Ref*) {
        pasted.reset();
        if (AletView* shown = getAlert()) shown->selfDestruct();
    });
    confirm->addLowerButton("Merge", [this](Ref* sender) { mergeAction(sender); });
    // The one that changes the store stands out, as "Next Level" does.
    confirm->getLowerButtons().back()->setImage("orangeButton.png");
}

void ProgressTransferBar::mergeAction(Ref*) {
    if (!pasted) return;
    const ProgressSnapshot incoming = *pasted;
    pasted.reset();
    if (AletView* shown = getAlert()) shown->selfDestruct();
    const ProgressSnapshot before = ProgressTransfer::fromStore();
    const bool saved = ProgressTransfer::mergeIntoStore(incoming);
    const ProgressSnapshot after = ProgressTransfer::fromStore();
    const std::string now = "Now " + ProgressTransfer::summary(after);
    if (!saved)
        showAlert("Not all was saved", "The device refused a save: " + now);
    else if (after == before)
        showAlert("Nothing new to add", ProgressTransfer::summary(after));
    else
        showAlert("Progress merged", now);
}

AletView* ProgressTransferBar::showAlert(const std::string& title, const std::string& line) {
    if (AletView* shown = getAlert()) shown->selfDestruct();
    const Size s = page->getContentSize();
    AletView* view = AletView::createWitRectAndType(Rect(0, 0, s.width, s.height), ALERT_CHAPTER_LOCKED);
    if (!view) return nullptr;
    page->addChild(view);
    view->setPosition(s.width / 2, s.height / 2);
    view->getCenterLabel()->setString(title);
    Label* band = view->getCenterBottomLabel();
    band->setString(line);
    const float panelHeight = view->getCenterView()->getContentSize().height;
    const float bandHeight = view->getCenterBottomView()->getContentSize().height;
    fitLabel(view->getCenterLabel(), view->getCenterLabel()->getScaleX(), 0.9f * s.width,
             0.55f * panelHeight);
    fitLabel(band, band->getScaleX(), 0.9f * s.width, 0.8f * bandHeight);
    view->dismissOnTap = true;
    // The back key closes the alert, not the menu under it (that ends the game).
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [view](KeyCode key, Event* event) {
        if (key != KeyCode::BACK) return;
        event->stopPropagation();
        view->selfDestruct();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, view);
    alert = view;
    return view;
}
