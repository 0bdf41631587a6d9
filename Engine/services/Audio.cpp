/*
 * Records audio requests in call order instead of playing them, and routes the static accessors to
 * the device held by the current engine context.
 */
#include "services/Audio.h"

#include "base/Context.h"

namespace engine {

namespace {
// Shared by all null devices and not reset by clear(), so ids go on rising from 1 across
// instances.
unsigned gNextEffectId = 1;
}  // namespace

void NullAudioDevice::preloadEffect(const std::string& file) {
    calls_.push_back({AudioCall::Kind::Preload, file});
}

unsigned NullAudioDevice::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    calls_.push_back({AudioCall::Kind::PlayEffect, file, loop, pitch, pan, gain});
    return gNextEffectId++;
}

void NullAudioDevice::playBackgroundMusic(const std::string& file, bool loop) {
    // Pitch, pan and gain keep their defaults, so a recorded call compares equal to one built from
    // file and loop alone.
    AudioCall c{AudioCall::Kind::PlayMusic, file};
    c.loop = loop;
    calls_.push_back(c);
}

void NullAudioDevice::stopBackgroundMusic(bool releaseData) {
    AudioCall c{AudioCall::Kind::StopMusic, ""};
    c.releaseData = releaseData;
    calls_.push_back(c);
}

std::vector<std::string> NullAudioDevice::playedEffects() const {
    std::vector<std::string> files;
    // Repeats stay in the result; preloads and music are left out.
    for (const auto& c : calls_) {
        if (c.kind == AudioCall::Kind::PlayEffect) files.push_back(c.file);
    }
    return files;
}

AudioDevice* Audio::getDevice() { return &Context::require("Audio").audioDevice(); }

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    // Taking a device away after the context is gone: it went with it.
    if (!device && !Context::current()) return;
    Context::require("Audio").setAudioDevice(std::move(device));
}

}  // namespace engine
