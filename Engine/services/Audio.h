#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The sound device. Paths are resource names, resolved by the device.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
};

// One call made to a device, for tests.
struct AudioCall {
    enum class Kind { Preload, PlayEffect, PlayMusic, StopMusic };
    Kind kind;
    std::string file;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    bool releaseData = false;  // StopMusic only
    bool operator==(const AudioCall&) const = default;
};

// Does nothing but remember what it was asked.
class NullAudioDevice : public AudioDevice {
public:
    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<std::string> playedEffects() const;
    void clear() { calls_.clear(); }
private:
    std::vector<AudioCall> calls_;
};

class Audio {
public:
    // The engine context's device; a NullAudioDevice until a host installs
    // one. Aborts with one log line without a context.
    static AudioDevice* getDevice();
    static void setDevice(std::unique_ptr<AudioDevice> device);  // nullptr: the null device
};

}  // namespace engine
