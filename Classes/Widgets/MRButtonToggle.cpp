/*
 * Stacks one button per picture on a shared top-left corner and shows the one at the index. Hidden
 * buttons refuse touches in MRButton::onTouchBegan, so the shown one answers the tap. A tap and
 * setIndex both end in updateButtons, but only the tap runs the callback.
 */
#include "Widgets/MRButtonToggle.h"

using namespace engine;

MRButtonToggle* MRButtonToggle::createWithArray(const std::vector<std::string>& pictures) {
    return engine::createWith<MRButtonToggle>(&MRButtonToggle::initWithArray, pictures);
}

bool MRButtonToggle::initWithArray(const std::vector<std::string>& pictures) {
    if (pictures.empty() || !MRLayer::init()) return false;
    int tag = 0;
    for (const std::string& picture : pictures) {
        MRButton* button = MRButton::createWithImage(picture);
        if (!button) return false;
        button->setTouchDownCallback([this](Ref* sender) { clicked(sender); });
        Size s = button->getContentSize();
        // The toggle's origin is each button's top-left corner.
        button->setPosition(s.width / 2, -s.height / 2);
        button->setTag(tag++);
        addChild(button);
        buttons.emplace_back(button);
    }
    updateButtons();
    // The first picture alone gives the toggle its size; the check for an empty list makes front()
    // valid.
    setContentSize(buttons.front()->getContentSize());
    return true;
}

void MRButtonToggle::updateButtons() {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    for (auto& b : buttons) b->setVisible(false);
    buttons[static_cast<std::size_t>(index)]->setVisible(true);
}

void MRButtonToggle::clicked(Ref*) {
    ++index;
    // With two pictures the index runs 0, 1, 0.
    if (index >= static_cast<int>(buttons.size())) index = 0;
    updateButtons();
    if (callback) callback(index);
}

void MRButtonToggle::setIndex(int i) {
    if (i < 0 || i >= static_cast<int>(buttons.size())) return;
    index = i;
    updateButtons();
}
