#include "GameStartup.h"

#include "Services/GameConfig.h"
#include "Services/SharedData.h"
#include "base/Random.h"
#include "scene/Label.h"
#include "services/Files.h"
#include "services/Platform.h"
#include "services/Settings.h"

void startGame(const StartupSettings& s, StartupHost& host, std::unique_ptr<GameApplication>& app) {
    engine::Random::seed(s.seed);
    engine::Files::getInstance()->setResourceRoot(s.resourceRoot);
    if (!s.dataFolder.empty()) engine::Settings::setDataFolder(s.dataFolder);
    const std::string store = s.settingsPath.empty() ? engine::Settings::defaultPath() : s.settingsPath;
    host.storeAt(store);
    engine::Settings::open(store);
    engine::Label::setFontMetrics(s.metrics);

    // The game's hook reads config.json, so the host methods below are
    // registered under the configured class path.
    app = quenboApplicationInit();
    GameConfig::get().composerEnabled = s.composer;
    app->setPlayCode(s.playCode);
    SharedData::getInstance()->today = s.today;
    app->initGLContextAttrs();
    std::string error;
    if (!host.open(*app, error)) {
        host.fail(error);
        return;
    }
    auto registry = std::make_unique<engine::HostRegistry>();
    host.registerHostMethods(*registry, GameConfig::get().hostActivityClassPath);
    engine::Host::setBackend(std::move(registry));

    GameApplication* game = app.get();
    host.whenAssetsReady([game, &host] {
        if (!game->applicationDidFinishLaunching()) {
            const std::string& why = game->getStartProblem();
            host.fail("the game did not start" + (why.empty() ? std::string() : ": " + why));
            return;
        }
        host.run();
    });
}
