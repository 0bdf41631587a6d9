#pragma once
// The main menu's header: the game's logo and nothing else.
#include "Widgets/Header.h"
#include "scene/Sprite.h"

class MainMenuHeader : public Header {
public:
    static MainMenuHeader* create();
    bool init() override;

    engine::Sprite* getLogo();

protected:
    engine::Sprite* logo = nullptr;  // child
};
