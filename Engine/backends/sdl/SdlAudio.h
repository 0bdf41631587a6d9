#pragma once
// The SDL_mixer sound device (OGG effects and music), without SDL types.
#include <cstddef>
#include <memory>
#include <string>

#include "services/Audio.h"

namespace engine::sdl {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the audio device (SDL's dummy driver under --headless); nullptr,
    // logged, when there is none; the host then keeps the null device.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    // Effects are decoded once and kept; a file that is missing or does not
    // decode logs one line and plays nothing.
    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;

    std::size_t cachedEffects() const;  // decoded and kept
    std::size_t effectLoads() const;    // decodes attempted

    struct Impl;
    explicit SdlAudioDevice(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
