#pragma once
// The game's own services, installed into the engine context by whoever
// starts the game: the application (both hosts go through it) or a test.
// Nothing of the game is made on first use; each getInstance() only finds
// what was installed here.
namespace engine {
class Context;
}

// The configuration (built-in values; GameConfig::load reads the file), the
// host bridge under the configuration's class path, the screen metrics and
// the shared flag. Replaces any installed before.
void installGameServices(engine::Context& context);
// The sound manager. It preloads its effects on the context's audio device,
// so it goes in once the host has installed its device.
void installGameAudio(engine::Context& context);
