#pragma once
// The one start-up sequence of every host: the seed, the resources, the
// store, the text metrics, the game's hook, the host's own pieces, the host
// methods, then the launch. Each host hands in what differs.
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "App/GameApplication.h"

namespace engine {
class FontMetrics;
class HostRegistry;
}  // namespace engine

struct StartupSettings {
    unsigned long long seed = 0;
    std::string resourceRoot;
    std::string dataFolder;    // "" = none; only a store that lives there needs it
    std::string settingsPath;  // "" = the store's default path in the data folder
    engine::FontMetrics* metrics = nullptr;
    bool composer = false;
    // A level code to open at start ("" none), and the day the daily
    // puzzles take as today (tests; unset: the UTC day).
    std::string playCode;
    std::optional<int64_t> today;
};

class StartupHost {
public:
    virtual ~StartupHost() = default;
    // The store is about to open at `path`.
    virtual void storeAt(const std::string& /*path*/) {}
    // The window or page, its services and the host's own (HTTP, links).
    // false with `error` set when there is none.
    virtual bool open(GameApplication& app, std::string& error) = 0;
    virtual void registerHostMethods(engine::HostRegistry& registry, const std::string& classPath) = 0;
    // Calls `ready` once the game may read its resources.
    virtual void whenAssetsReady(std::function<void()> ready) { ready(); }
    // The game launched: the frame loop (or the script).
    virtual void run() = 0;
    // The host could not open, or the game did not start: `problem` as it
    // would be said ("the game did not start: ...").
    virtual void fail(const std::string& problem) = 0;
};

// Runs the sequence; the game's application is kept in `app` (it must live
// until the host has gone). Hosts whose resources come later return at
// once; the rest of the sequence runs when they are ready.
void startGame(const StartupSettings& settings, StartupHost& host, std::unique_ptr<GameApplication>& app);
