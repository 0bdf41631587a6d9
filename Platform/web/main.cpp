// The web page's program: the game's initialisation hook and the browser
// host. The browser owns the frame loop, so main returns once it is set up
// and everything made here lives as long as the page.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>

#include "App/GameApplication.h"
#include "Services/GameConfig.h"
#include "backends/web/WebHost.h"
#include "base/Context.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/Label.h"
#include "services/Background.h"
#include "services/Files.h"
#include "services/Platform.h"
#include "services/Settings.h"

namespace {

// The resources are preloaded into the page's file system here.
constexpr const char* kResourceRoot = "/Resources";
// The store's file, mirrored into the page's local storage.
constexpr const char* kDataFolder = "/home/web_user/quenbo";

struct Game {
    engine::Context context;
    engine::web::WebFontMetrics metrics;
    std::unique_ptr<GameApplication> app;
    std::unique_ptr<engine::web::WebHost> host;
};

}  // namespace

int main() {
    auto* game = new Game();  // lives as long as the page
    engine::Random::seed(static_cast<unsigned long long>(emscripten_get_now() * 1000.0));
    engine::Files::getInstance()->setResourceRoot(kResourceRoot);
    // The page is built without threads: hints are worked out inline, and
    // still answered a frame later.
    engine::Background::getInstance()->setInline(true);

    std::error_code ec;
    std::filesystem::create_directories(kDataFolder, ec);
    engine::Settings::setDataFolder(kDataFolder);
    engine::web::WebHost::bindSettings(engine::Settings::defaultPath());
    engine::Settings::open(engine::Settings::defaultPath());
    engine::Label::setFontMetrics(&game->metrics);

    // The game's hook reads config.json, so the host methods below are
    // registered under the configured class path.
    game->app = quenboApplicationInit();
    game->app->initGLContextAttrs();
    game->host = engine::web::WebHost::create();
    if (!game->host) return 1;
    game->host->installServices();
    engine::Platform::setUrlOpener(std::make_unique<engine::web::WebUrlOpener>());
    auto registry = std::make_unique<engine::HostRegistry>();
    engine::web::registerWebHostMethods(*registry, GameConfig::get().hostActivityClassPath);
    engine::Host::setBackend(std::move(registry));

    game->host->prepareAssets(kResourceRoot, [game] {
        if (!game->app->applicationDidFinishLaunching()) {
            const std::string& why = game->app->getStartProblem();
            engine::Log::write("The game did not start" + (why.empty() ? std::string() : ": " + why));
            return;
        }
        game->host->run();
    });
    return 0;
}
