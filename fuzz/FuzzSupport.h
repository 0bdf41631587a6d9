#pragma once
// Shared set-up of the fuzz targets: a headless engine whose settings file
// lives in memory-backed storage when there is some (every set is fsynced).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Services/GameServices.h"
#include "base/Context.h"
#include "base/Log.h"
#include "testing/Harness.h"

namespace fuzzsupport {

inline engine::testing::Harness& harness() {
    static engine::testing::Harness* h = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const std::filesystem::path dir = base / ("quenbo-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::testing::HarnessConfig config;
        config.settingsFile = (dir / "settings.json").string();
        auto* made = new engine::testing::Harness(config);
        // The game's services, as the application installs them.
        installGameServices(*engine::Context::current());
        installGameAudio(*engine::Context::current());
        engine::Log::setEcho(false);
        return made;
    }();
    return *h;
}

// A broken promise of the code under test: stop with a crash report.
inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace fuzzsupport
