#pragma once
// A game test program boots each Harness as the application boots the game:
// the game's services (configuration, host bridge, screen metrics, shared
// flag, sound manager) go into the Harness's context once its own are in.
// Nothing of the game is made on first use, so a test program that does not
// include this aborts at the first getInstance().
#include "Services/GameServices.h"
#include "base/Context.h"
#include "testing/Harness.h"

namespace game_install {
inline void installGame(engine::Context& context) {
    installGameServices(context);
    installGameAudio(context);
}
// Internal to each file that includes it, so it is made (and the installer
// set) before main in every test program.
[[maybe_unused]] static const bool kEveryHarness =
    (engine::testing::Harness::setInstaller(installGame), true);
}  // namespace game_install
