#pragma once
// "Copy progress" and "Paste progress" in the main menu's footer: the
// player's progress as one line of text, carried to another device through
// the share sheet or the clipboard. A pasted text is checked and shown as
// what it holds; it goes into the store only when the player says "Merge".
#include <optional>
#include <string>

#include "Data/ProgressTransfer.h"
#include "Widgets/AletView.h"
#include "Widgets/MRButton.h"
#include "scene/Node.h"
#include "services/Clipboard.h"

class Page;

class ProgressTransferBar : public engine::Node {
public:
    // Fills `footer`'s band; its alerts open over `page`.
    static ProgressTransferBar* createForPage(Page* page, engine::Node* footer);
    bool initWithPage(Page* page, engine::Node* footer);

    void copyAction(engine::Ref* sender);
    void pasteAction(engine::Ref* sender);
    void mergeAction(engine::Ref* sender);

    MRButton* getCopyButton() const { return copyButton; }
    MRButton* getPasteButton() const { return pasteButton; }
    // The alert of the last command while it is up, else null.
    AletView* getAlert() const;

    static constexpr const char* kNotPastedTitle = "Progress not pasted";
    static constexpr const char* kUnreadable = "The clipboard could not be read.";

private:
    void didCopy(engine::CopyResult result, const std::string& summary);
    void didPaste(const std::optional<std::string>& text);
    // A title and one line, closed by a tap, the back key or Enter.
    AletView* showAlert(const std::string& title, const std::string& line);
    bool ready() const;

    Page* page = nullptr;                    // the screen that holds the footer, and so this
    MRButton* copyButton = nullptr;          // child
    MRButton* pasteButton = nullptr;         // child
    engine::RefPtr<AletView> alert;          // on the page, removed by itself
    std::optional<ProgressSnapshot> pasted;  // checked, waiting for "Merge"
    bool waiting = false;                    // a clipboard answer is on its way
};
