/*
 * Adds two titles and a sound toggle to the header band, each built on first request and then kept
 * in a field. init makes all three children; create afterwards centres the left title and hides
 * the other two. The toggle's index, 0 for off and 1 for on, ties together the picture shown, the
 * audio manager and the stored setting.
 */
#include "Widgets/LevelsMenuHeader.h"

#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using namespace engine;

LevelsMenuHeader* LevelsMenuHeader::create() {
    auto* h = createAutoreleased<LevelsMenuHeader>();
    if (!h) return nullptr;
    // These changes stand here and not in init, so a class that derives from this one and calls
    // init gets both titles and the toggle visible.
    Label* title = h->getLeftTitleLabel();
    title->setAnchorPoint(Vec2(0.5f, 0));
    title->setPosition(h->getContentSize().width / 2, h->getMarginBottom() / 8);
    h->getSoundsToggle()->setVisible(false);
    h->getRightTitleLabel()->setVisible(false);
    return h;
}

bool LevelsMenuHeader::init() {
    if (!Header::init()) return false;
    addChild(getLeftTitleLabel());
    addChild(getRightTitleLabel());
    addChild(getSoundsToggle());
    getLeftTitleLabel()->setString("Level Select");
    return true;
}

// The position needs the margins, which come from the band's height, so the first call has to
// follow Header::init.
Label* LevelsMenuHeader::getLeftTitleLabel() {
    if (!leftTitleLabel) {
        leftTitleLabel = Label::createWithTTF("Select", "fonts/hamburg-demibold.ttf",
                                              spaceDirector->getScaledFontSize(90));
        leftTitleLabel->setAnchorPoint(Vec2(0, 0));
        leftTitleLabel->setPosition(getMarginLeftRight(), getMarginBottom() / 8);
        leftTitleLabel->setColor(kTitleColor);
    }
    return leftTitleLabel;
}

Label* LevelsMenuHeader::getRightTitleLabel() {
    if (!rightTitleLabel) {
        rightTitleLabel =
            Label::createWithTTF("Level", "fonts/kalinga_2.ttf", spaceDirector->getScaledFontSize(90));
        rightTitleLabel->setAnchorPoint(Vec2(1, 0.225f));
        rightTitleLabel->setPosition(getContentSize().width - getMarginLeftRight(), getMarginBottom() / 8);
        rightTitleLabel->setColor(kTitleColor);
    }
    return rightTitleLabel;
}

MRButtonToggle* LevelsMenuHeader::getSoundsToggle() {
    if (!soundsToggle) {
        soundsToggle = MRButtonToggle::createWithArray({"SoundsOFF.png", "SoundsON.png"});
        Size s = getContentSize();
        soundsToggle->setPosition(0.87f * s.width, 0.92f * s.height);
        soundsToggle->setCallback([this](int index) { swithSounds(index); });
        // setIndex does not run the callback, so showing the current state writes nothing back to
        // the settings.
        soundsToggle->setIndex(audioManager->isSoundEnabled() ? 1 : 0);
    }
    return soundsToggle;
}

void LevelsMenuHeader::swithSounds(int index) {
    if (index != 0 && index != 1) return;
    bool on = index == 1;
    audioManager->setSoundsEnable(on);
    Settings::getInstance()->setBoolForKey(SettingsKeys::Sounds, on);
}

void LevelsMenuHeader::reloadCompletedLevelsField() {}
