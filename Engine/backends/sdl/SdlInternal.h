#pragma once
// Backend-internal: SDL types allowed. Only Engine/backends/sdl includes this.
#include <SDL.h>

#include <memory>

#include "SdlBackend.h"

namespace engine::sdl {

// An SdlRenderer drawing through `renderer` (owned). `surface`, when given,
// is the memory target of a software renderer and is owned too. `present`
// makes endFrame show the frame (window renderers).
std::unique_ptr<SdlRenderer> wrapRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool present);

SDL_Renderer* nativeRenderer(SdlRenderer& renderer);

// Draws the quads queued so far (before reading pixels or presenting).
void flush(SdlRenderer& renderer);
// Shows the frame drawn since beginFrame.
void present(SdlRenderer& renderer);
// Whether endFrame presents; a capture turns it off for one frame.
void setPresentOnEnd(SdlRenderer& renderer, bool present);
// The clear colour of the last beginFrame.
Color4B lastClearColor(SdlRenderer& renderer);

// Whether a window manager will act on SDL's full-screen request (on X: an
// EWMH manager is running). Other video drivers: true.
bool windowManagerHandlesFullscreen(SDL_Window* window);
// The window's size as the window system has it (SDL's may be what it asked
// for); false when it cannot tell.
bool windowSystemSize(SDL_Window* window, int& w, int& h);

}  // namespace engine::sdl
