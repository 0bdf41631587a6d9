// The web page's program: the game's initialisation hook and the browser
// host. The browser owns the frame loop, so main returns once it is set up
// and everything made here lives as long as the page.
#include <emscripten.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/web/WebHost.h"
#include "base/Context.h"
#include "base/Log.h"
#include "common/GameStartup.h"
#include "services/Background.h"
#include "services/Platform.h"

namespace {

// The resources are preloaded into the page's file system here.
constexpr const char* kResourceRoot = "/Resources";
// The store's file, mirrored into the page's local storage.
constexpr const char* kDataFolder = "/home/web_user/quenbo";

// The page's pieces of the start-up: local storage under the store, the
// canvas, links in new tabs, the page's host methods; the pictures and
// fonts decoded by the browser before the launch.
struct WebStartup : StartupHost {
    void storeAt(const std::string& path) override { engine::web::WebHost::bindSettings(path); }
    bool open(GameApplication&, std::string&) override {
        host = engine::web::WebHost::create();  // says itself why not
        if (!host) return false;
        host->installServices();
        engine::Platform::setUrlOpener(std::make_unique<engine::web::WebUrlOpener>());
        opened = true;
        return true;
    }
    void registerHostMethods(engine::HostRegistry& registry, const std::string& classPath) override {
        engine::web::registerWebHostMethods(registry, classPath);
    }
    void whenAssetsReady(std::function<void()> ready) override {
        host->prepareAssets(kResourceRoot, std::move(ready));
    }
    void run() override { host->run(); }
    void fail(const std::string& problem) override {
        if (!opened) return;
        // A line of its own in the log, not after "quenbo: ": a sentence.
        std::string said = problem;
        if (!said.empty()) said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
        engine::Log::write(said);
    }

    std::unique_ptr<engine::web::WebHost> host;
    bool opened = false;
};

struct Game {
    engine::Context context;
    engine::web::WebFontMetrics metrics;
    std::unique_ptr<GameApplication> app;
    WebStartup startup;
};

}  // namespace

int main() {
    auto* game = new Game();  // lives as long as the page
    // The page is built without threads: hints are worked out inline, and
    // still answered a frame later.
    engine::Background::getInstance()->setInline(true);
    std::error_code ec;
    std::filesystem::create_directories(kDataFolder, ec);

    StartupSettings settings;
    settings.seed = static_cast<unsigned long long>(emscripten_get_now() * 1000.0);
    settings.resourceRoot = kResourceRoot;
    settings.dataFolder = kDataFolder;
    settings.metrics = &game->metrics;
    startGame(settings, game->startup, game->app);
    return game->startup.opened ? 0 : 1;
}
