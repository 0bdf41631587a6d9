#pragma once
// The main menu's header: the game's logo, and in the composer build the
// "Compose" button.
#include "Widgets/Header.h"
#include "Widgets/MRButton.h"
#include "scene/Sprite.h"

class MainMenuHeader : public Header {
public:
    static MainMenuHeader* create();
    bool init() override;

    engine::Sprite* getLogo();
    // Built and added on the first call; the page binds its tap.
    MRButton* getComposerButton();

protected:
    engine::Sprite* logo = nullptr;      // child
    MRButton* composerButton = nullptr;  // child once asked for
};
