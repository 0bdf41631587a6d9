#pragma once
// The SDL_mixer sound device (OGG effects and music), without SDL types.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// The SDL_mixer device, opened on a worker thread once asked (the host asks
// when the first frame is on screen): opening a sound server or probing ALSA
// cards takes tens of milliseconds the first frame does not need. Effects
// preloaded before are loaded once it is open; a sound asked for before
// waits for it.
class LateAudioDevice : public AudioDevice {
public:
    LateAudioDevice() = default;
    ~LateAudioDevice() override;
    LateAudioDevice(const LateAudioDevice&) = delete;
    LateAudioDevice& operator=(const LateAudioDevice&) = delete;

    // Starts opening the device; later calls do nothing.
    void openSoon();
    // Whether it was asked to open.
    bool asked() const { return asked_; }
    // The device, once open and adopted; nullptr before or when there is none.
    SdlAudioDevice* device();

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;

private:
    // Waits for the worker (starting it if nobody asked yet) and adopts the device.
    SdlAudioDevice* ready();

    bool asked_ = false;
    bool adopted_ = false;
    std::thread worker_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::vector<std::string> preloads_;
};

}  // namespace engine::sdl
