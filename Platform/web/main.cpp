// The web page's program: the game's initialisation hook and the browser
// host. The browser owns the frame loop, so main returns once it is set up
// and everything made here lives as long as the page.
#include <emscripten.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/web/WebHost.h"
#include "backends/web/WebWorkerJobs.h"
#include "base/Context.h"
#include "base/Log.h"
#include "Menus/ReceivedLevel.h"
#include "common/GameStartup.h"
#include "generator/Daily.h"
#include "scene/Director.h"
#include "services/Background.h"
#include "services/Clipboard.h"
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
        engine::Clipboard::setBackend(std::make_unique<engine::web::WebClipboard>());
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

// The page's address after its '#', as the browser has it.
std::string hashOfPage() {
    const char* hash = emscripten_run_script_string("decodeURIComponent(location.hash || '')");
    return hash ? hash : "";
}

// The level code of a "#play=<code>" address ("" when it has none).
std::string playCodeOf(const std::string& hash) {
    const std::string key = "#play=";
    if (hash.rfind(key, 0) != 0) return "";
    std::string code = hash.substr(key.size());
    // Anything after the code (another parameter) is not part of it.
    if (const size_t end = code.find_first_of("&#?"); end != std::string::npos) code.resize(end);
    return code.empty() ? "#" : code;  // "#play=" alone still gets the line a bad code gets
}

}  // namespace

// The day's two puzzles' codes ("classic gold") for a day since 1970-01-01,
// as the game makes them: the page's tests hold them against the desktop's.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quenbo_daily_codes(int day) {
    static std::string codes;
    codes = puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Classic, day).code + " " +
            puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Gold, day).code;
    return codes.c_str();
}

// A "#play=" link followed while the page runs: that level, over whatever
// screen is up. 0 when the address holds no level code (then it is a back).
extern "C" EMSCRIPTEN_KEEPALIVE int quenbo_web_play_link() {
    const std::string code = playCodeOf(hashOfPage());
    engine::Director* director = engine::Director::getInstanceIfAny();
    if (code.empty() || !director) return 0;
    director->runOnMainThread([code] { openReceivedCode(code); });
    return 1;
}

int main() {
    EM_ASM({
        (window.quenbo = window.quenbo || {}).dailyCodes = function(day) { return UTF8ToString(_quenbo_daily_codes(day)); };
        Module.quenboWeb.onLink = function() { return _quenbo_web_play_link() !== 0; };
    });
    auto* game = new Game();  // lives as long as the page
    // The page is built without threads: jobs run inline, and are still
    // answered a frame later; hints go to a worker of the page's own, so a
    // long one never holds up a frame.
    engine::Background::getInstance()->setInline(true);
    engine::Background::getInstance()->setRemote(engine::web::createWorkerJobs("quenbo_worker.js"));
    std::error_code ec;
    std::filesystem::create_directories(kDataFolder, ec);

    StartupSettings settings;
    settings.seed = static_cast<unsigned long long>(emscripten_get_now() * 1000.0);
    settings.resourceRoot = kResourceRoot;
    settings.dataFolder = kDataFolder;
    settings.metrics = &game->metrics;
    settings.playCode = playCodeOf(hashOfPage());
    startGame(settings, game->startup, game->app);
    return game->startup.opened ? 0 : 1;
}
