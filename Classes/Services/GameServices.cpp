/*
 * Creates the game's services and installs them in the given context, with audio in a separate
 * call because its constructor already uses the audio device.
 */
#include "Services/GameServices.h"

#include <memory>

#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"
#include "base/Context.h"

void installGameServices(engine::Context& context) {
    auto config = std::make_shared<GameConfig>();
    auto host = std::make_shared<NativeHelper>();
    // The configuration is fresh, so the host starts with the built-in class path.
    host->hostClassPath = config->hostActivityClassPath;
    context.install(config);
    context.install(host);
    context.install(std::make_shared<MRSpaceDirector>());
    context.install(std::make_shared<SharedData>());
}

void installGameAudio(engine::Context& context) { context.install(std::make_shared<AudioManager>()); }
