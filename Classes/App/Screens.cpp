#include "App/Screens.h"

#include <memory>

#include "Composer/LevelComposedModeSelect.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Services/Navigation.h"

namespace {
class Screens final : public Navigation {
public:
    engine::Scene* levelsPage() override { return LevelsPage::createScene(); }
    engine::Scene* levelsMode2Page() override { return LevelsMode2Page::createScene(); }
    engine::Scene* composedModeSelect() override { return LevelComposedModeSelect::createScene(); }
};
}  // namespace

void installScreens() { Navigation::install(std::make_unique<Screens>()); }
