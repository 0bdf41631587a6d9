#pragma once
// Where a screen goes when the screen it goes to sits in a folder above its
// own: a play screen back to a levels list, the main menu on to the composer.
// The application (App/Screens.h) installs the one that makes those screens,
// so a screen never includes a screen above it.
#include <memory>

namespace engine {
class Scene;
}

class Navigation {
public:
    virtual ~Navigation() = default;

    // The classic levels' list.
    virtual engine::Scene* levelsPage() = 0;
    // The gold levels' list.
    virtual engine::Scene* levelsMode2Page() = 0;
    // The composer's first screen; nullptr when it cannot be made.
    virtual engine::Scene* composedModeSelect() = 0;

    // The navigation installed in the running engine context. With none,
    // logs "Navigation: not installed in the engine context" and aborts: a
    // screen that cannot go on is a bug in whoever started it.
    static Navigation& get();
    // Replaces the context's navigation; it lives as long as the context.
    static void install(std::unique_ptr<Navigation> navigation);
};
