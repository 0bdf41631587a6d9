#include "backends/sdl/SdlPaths.h"

#include <SDL.h>

namespace engine::sdl {

std::string userDataFolder() {
    // An empty organisation keeps the folder at ~/.local/share/quenbo/.
    char* path = SDL_GetPrefPath("", "quenbo");
    if (!path) return "";
    std::string result(path);
    SDL_free(path);
    return result;
}

}  // namespace engine::sdl
