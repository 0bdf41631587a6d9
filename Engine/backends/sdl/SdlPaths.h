#pragma once
// Per-user folders from SDL, without exposing SDL types.
#include <string>

namespace engine::sdl {

// SDL's per-user data folder for the game (created if missing), ending in
// '/'; "" when SDL cannot tell.
std::string userDataFolder();

}  // namespace engine::sdl
