#pragma once
// Top band of the level-select screens: the centred title "Level Select".
// It also builds a second title and the sound toggle, which the play
// screens' header shows.
#include <memory>

#include "Services/AudioManager.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/Header.h"
#include "Widgets/MRButtonToggle.h"
#include "scene/Label.h"

class LevelsMenuHeader : public Header {
public:
    static LevelsMenuHeader* create();
    bool init() override;

    engine::Label* getLeftTitleLabel();
    engine::Label* getRightTitleLabel();
    MRButtonToggle* getSoundsToggle();

    void swithSounds(int index);
    void reloadCompletedLevelsField();

    static constexpr engine::Color3B kTitleColor{159, 155, 151};

protected:
    MRButtonToggle* soundsToggle = nullptr;
    engine::Label* leftTitleLabel = nullptr;
    engine::Label* rightTitleLabel = nullptr;

    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<AudioManager> audioManager = AudioManager::getInstance();
    std::shared_ptr<MRSpaceDirector> spaceDirector = MRSpaceDirector::getInstance();
};
