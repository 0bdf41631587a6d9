// The desktop binary: command line, the game's initialisation hook, the SDL
// host and the scripted input driver.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Script.h"
#include "common/GameStartup.h"
#include "backends/curl/CurlHttp.h"
#include "backends/sdl/SdlDesktopHost.h"
#include "backends/sdl/SdlHost.h"
#include "backends/sdl/SdlPaths.h"
#include "backends/sdl/TtfFontMetrics.h"
#include "base/Context.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "generator/Daily.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "services/Clipboard.h"
#include "services/Files.h"
#include "services/Http.h"
#include "services/Platform.h"
#include "services/Settings.h"

namespace fs = std::filesystem;
using engine::sdl::PointerAction;
using engine::sdl::SdlHost;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The key lines come from the key table, so a new key shows here by itself.
std::string usage() {
    return "Usage: quenbo [options]\n"
           "  --headless        offscreen video (software renderer), no audio device\n"
           "  --size WxH        window size (default 540x960)\n"
           "  --settings FILE   settings store to use instead of the per-user one\n"
           "  --seed N          seed of the random generator\n"
           "  --shots DIR       folder for the script's shots (default: the working folder)\n"
           "  --script FILE     run the input script FILE, then exit\n"
           "  --composer        offer the level composer in the main menu\n"
           "  --play CODE       start the level of that level code\n"
           "  --today DATE      play the daily puzzles of DATE (YYYY-MM-DD) as today's\n"
           "  --help            this text\n"
           "Script commands, one a line ('#' starts a comment; coordinates are window pixels, origin top left):\n"
           "  wait SECONDS | tap X Y | swipe X Y right|left|up|down [DIST] | drag X1 Y1 X2 Y2 SECS | back | shot NAME\n"
           "  key NAME   (" +
           engine::listedKeyNames() + ")\n" + engine::keysHelp();
}

struct Options {
    bool headless = false;
    int width = 540, height = 960;
    bool sized = false;  // --size given
    std::string settings, shots = ".", script;
    bool seeded = false;
    unsigned long long seed = 0;
    bool help = false;
    bool composer = false;
    std::string play;
    std::optional<int64_t> today;
};

bool parseSize(const std::string& s, int& w, int& h) {
    unsigned a = 0, b = 0;
    char x = 0, rest = 0;
    if (std::sscanf(s.c_str(), "%u%c%u%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// false with `error` set on a bad command line.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--composer") {
            o.composer = true;
        } else if (arg == "--size") {
            if (!takeValue()) return false;
            if (!parseSize(value, o.width, o.height)) {
                error = "--size wants WxH, such as 540x960 (got '" + value + "')";
                return false;
            }
            o.sized = true;
        } else if (arg == "--settings") {
            if (!takeValue()) return false;
            o.settings = value;
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            char* end = nullptr;
            o.seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != '\0') {
                error = "--seed wants a whole number (got '" + value + "')";
                return false;
            }
            o.seeded = true;
        } else if (arg == "--shots") {
            if (!takeValue()) return false;
            o.shots = value;
        } else if (arg == "--script") {
            if (!takeValue()) return false;
            o.script = value;
        } else if (arg == "--play") {
            if (!takeValue()) return false;
            o.play = value;
        } else if (arg == "--today") {
            if (!takeValue()) return false;
            puzzle::gen::Day day;
            if (!puzzle::gen::parseDay(value, day)) {
                error = "--today wants a date as YYYY-MM-DD (got '" + value + "')";
                return false;
            }
            o.today = puzzle::gen::dayNumber(day);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (value.empty() && (arg == "--settings" || arg == "--shots" || arg == "--script" || arg == "--play")) {
            error = arg + " needs a value";
            return false;
        }
    }
    return true;
}

// The folders the resources may be in, in order: beside the binary, the
// installed tree (PREFIX/bin/quenbo -> PREFIX/share/quenbo), the source tree
// the binary was built from.
std::vector<fs::path> resourceCandidates() {
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back(exe.parent_path() / "Resources");
        folders.push_back((exe.parent_path() / QUENBO_INSTALLED_RESOURCES).lexically_normal());
    }
    // Only the binary in its own build folder reads the checkout: an
    // installed or copied one must not quietly depend on it.
    std::error_code same;
    if (!ec && fs::equivalent(exe.parent_path(), QUENBO_BUILD_DIR, same)) folders.emplace_back(QUENBO_RESOURCES_DIR);
    return folders;
}

// A folder counts only when it holds the fonts and a level catalogue: an
// empty or foreign folder of that name would give an empty window. A
// catalogue that is there but damaged (a FIFO, garbage) still marks the
// game's folder; the level select then says it could not be loaded.
bool findResourceRoot(std::string& root, std::string& tried) {
    for (const fs::path& folder : resourceCandidates()) {
        std::error_code ec;
        const bool catalogue =
            fs::exists(folder / "levels.json", ec) || fs::exists(folder / "levels_mode2.json", ec);
        if (catalogue && fs::is_directory(folder / "fonts", ec)) {
            root = folder.string();
            return true;
        }
        tried += "  " + folder.string() + "\n";
    }
    return false;
}

class ScriptRunner {
public:
    ScriptRunner(SdlHost& host, const Options& o) : host_(host), shots_(o.shots) {}

    // The exit status: 0 at the end of the script or when the window was
    // closed, 1 when a shot could not be written.
    int run(const std::vector<ScriptCommand>& commands) {
        const double dt = engine::Director::getInstance()->getAnimationInterval();
        for (const ScriptCommand& c : commands) {
            switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                engine::Log::writef("Script line %d: wait %ld frames", c.line,
                                    static_cast<long>(std::ceil(c.seconds / dt - 1e-6)));
                if (!frames(static_cast<long>(std::ceil(c.seconds / dt - 1e-6)))) return kExitOk;
                break;
            case ScriptCommand::Kind::Tap:
                engine::Log::writef("Script line %d: tap (%g, %g)", c.line, c.x1, c.y1);
                host_.injectMouse(PointerAction::Down, c.x1, c.y1);
                if (!frame()) return kExitOk;
                host_.injectMouse(PointerAction::Up, c.x1, c.y1);
                if (!frame()) return kExitOk;
                break;
            case ScriptCommand::Kind::Swipe: {
                const float dist = c.distance > 0 ? c.distance : 0.2f * host_.frameSize().width;
                const float dx = c.direction == 'r' ? dist : c.direction == 'l' ? -dist : 0;
                const float dy = c.direction == 'd' ? dist : c.direction == 'u' ? -dist : 0;
                if (!stroke(c.line, "swipe", c.x1, c.y1, c.x1 + dx, c.y1 + dy, 6)) return kExitOk;
                break;
            }
            case ScriptCommand::Kind::Drag: {
                const long moves = std::max(1L, std::lround(c.seconds / dt));
                if (!stroke(c.line, "drag", c.x1, c.y1, c.x2, c.y2, moves)) return kExitOk;
                break;
            }
            case ScriptCommand::Kind::Key: {
                engine::Log::writef("Script line %d: key %s", c.line, c.name.c_str());
                // The parser took only names the table has.
                const engine::KeyBinding& key = *engine::scriptKey(c.name);
                host_.injectKey(key, true, key.withCtrl());
                host_.injectKey(key, false, key.withCtrl());
                if (!frame()) return kExitOk;
                break;
            }
            case ScriptCommand::Kind::Back:
                engine::Log::writef("Script line %d: back key", c.line);
                host_.injectKey(engine::keyNamed("escape"), true);
                host_.injectKey(engine::keyNamed("escape"), false);
                if (!frame()) return kExitOk;
                break;
            case ScriptCommand::Kind::Shot: {
                const std::string path = (fs::path(shots_) / (c.name + ".png")).string();
                if (!host_.captureFrame(path)) {
                    std::fprintf(stderr, "quenbo: line %d: cannot write %s\n", c.line, path.c_str());
                    return kExitFailure;
                }
                engine::Log::writef("Shot %s", path.c_str());
                break;
            }
            }
        }
        return kExitOk;
    }

private:
    bool frame() { return host_.stepPaced(engine::Director::getInstance()->getAnimationInterval()); }
    bool frames(long n) {
        for (long i = 0; i < n; ++i)
            if (!frame()) return false;
        return true;
    }
    // Down at the start, `moves` even steps to the end (one frame each), up.
    bool stroke(int line, const char* what, float x1, float y1, float x2, float y2, long moves) {
        engine::Log::writef("Script line %d: %s from (%g, %g) to (%g, %g) in %ld moves", line, what, x1, y1, x2, y2,
                            moves);
        host_.injectMouse(PointerAction::Down, x1, y1);
        if (!frame()) return false;
        for (long i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            host_.injectMouse(PointerAction::Move, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            if (!frame()) return false;
        }
        host_.injectMouse(PointerAction::Up, x2, y2);
        return frame();
    }

    SdlHost& host_;
    std::string shots_;
};

// Only a regular file: a FIFO would block the start, a folder read as empty.
bool readFile(const std::string& path, std::string& out) {
    std::string reason;
    if (engine::readRegularFile(path, out, &reason) == engine::FileRead::ok) return true;
    std::fprintf(stderr, "quenbo: %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// The desktop's pieces of the start-up: the SDL window, curl, the browser
// for links, the in-process host methods; then the script or the loop.
struct DesktopStartup : StartupHost {
    DesktopStartup(const Options& o, const std::vector<ScriptCommand>& s, const std::string& root)
        : options(o), script(s), resourceRoot(root) {}

    bool open(GameApplication& app, std::string& error) override {
        engine::sdl::HostOptions hostOptions;
        hostOptions.windowSize =
            engine::Size(static_cast<float>(options.width), static_cast<float>(options.height));
        hostOptions.headless = options.headless;
        hostOptions.fitToDisplay = !options.sized;
        hostOptions.iconFile = (fs::path(resourceRoot) / "icons" / "quenbo-64.png").string();
        host = SdlHost::create(hostOptions, app.getPixelFormat(), error);
        if (!host) return false;
        // Headless there is nobody to hear: no device, and no audio thread
        // for the exit to wait on.
        host->installServices(!options.headless);
        engine::Log::writef("Display: %s", host->describe().c_str());
        engine::Http::setTransport(std::make_unique<engine::CurlHttpTransport>());
        engine::Platform::setUrlOpener(std::make_unique<engine::sdl::DesktopUrlOpener>(options.headless));
        engine::Clipboard::setBackend(std::make_unique<engine::sdl::SdlClipboard>());
        return true;
    }
    void registerHostMethods(engine::HostRegistry& registry, const std::string& classPath) override {
        engine::sdl::registerDesktopHostMethods(registry, classPath);
    }
    void run() override {
        if (!options.script.empty()) {
            status = ScriptRunner(*host, options).run(script);
        } else {
            host->run();
        }
    }
    void fail(const std::string& problem) override {
        std::fprintf(stderr, "quenbo: %s\n", problem.c_str());
        failed = true;
    }

    const Options& options;
    const std::vector<ScriptCommand>& script;
    std::string resourceRoot;
    std::unique_ptr<SdlHost> host;
    int status = kExitOk;
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Over a file-size limit (ulimit -f) a write then fails with EFBIG and
    // the store says "Not saved" instead of the kernel ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quenbo: %s\n%s", error.c_str(), usage().c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return kExitOk;
    }

    // A bad script stops the run before anything starts.
    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        std::string text;
        if (!readFile(options.script, text)) {
            std::fprintf(stderr, "quenbo: cannot read the script %s\n", options.script.c_str());
            return kExitUsage;
        }
        ScriptParseResult parsed = parseScript(text);
        if (!parsed.ok) {
            std::fprintf(stderr, "quenbo: %s: %s\n", options.script.c_str(), parsed.error.c_str());
            return kExitUsage;
        }
        script = std::move(parsed.commands);
        std::error_code ec;
        fs::create_directories(options.shots, ec);
        if (ec) {
            std::fprintf(stderr, "quenbo: cannot create the shots folder %s: %s\n", options.shots.c_str(),
                         ec.message().c_str());
            return kExitFailure;
        }
    }

    // Every engine service lives in the context, and nothing is made on first
    // use: the store, the resources and the devices are installed below.
    engine::Context context;
    std::string root, tried;
    if (!findResourceRoot(root, tried)) {
        std::fprintf(stderr,
                     "quenbo: the game's resources were not found (fonts/ and levels.json or "
                     "levels_mode2.json); looked in:\n%s",
                     tried.c_str());
        return kExitFailure;
    }
    engine::Log::writef("Resources: %s", root.c_str());
    auto metrics = std::make_unique<engine::TtfFontMetrics>();

    StartupSettings settings;
    settings.seed = options.seeded
                        ? options.seed
                        : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    settings.resourceRoot = root;
    // Only a store that lives there creates the per-user folder.
    if (options.settings.empty()) settings.dataFolder = engine::sdl::userDataFolder();
    settings.settingsPath = options.settings;
    settings.metrics = metrics.get();
    settings.composer = options.composer;
    settings.playCode = options.play;
    settings.today = options.today;
    std::unique_ptr<GameApplication> app;  // goes after the host, as below
    DesktopStartup desktop(options, script, root);
    startGame(settings, desktop, app);
    if (desktop.failed) return kExitFailure;
    const int status = desktop.status;

    // Everything the game made goes before the host and its renderer do.
    engine::Director::reset();
    engine::AutoreleasePool::getInstance().clear();
    engine::Texture::clearCache();
    desktop.host.reset();
    app.reset();
    engine::Label::setFontMetrics(nullptr);
    return status;
}
