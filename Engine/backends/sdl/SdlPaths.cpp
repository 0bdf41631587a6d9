#include "backends/sdl/SdlPaths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::sdl {

std::string userDataFolder() {
    // The XDG rules say an empty or relative XDG_DATA_HOME is to be ignored;
    // SDL would build "/quenbo/" from an empty one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] != '/' && home && home[0] == '/') {
        std::filesystem::path folder = std::filesystem::path(home) / ".local/share/quenbo";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "";
        return folder.string() + "/";
    }
    // An empty organisation keeps the folder at ~/.local/share/quenbo/.
    char* path = SDL_GetPrefPath("", "quenbo");
    if (!path) return "";
    std::string result(path);
    SDL_free(path);
    return result;
}

}  // namespace engine::sdl
