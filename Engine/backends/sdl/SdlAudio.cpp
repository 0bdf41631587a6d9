#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/Log.h"
#include "services/Files.h"

namespace engine::sdl {

struct SdlAudioDevice::Impl {
    std::unordered_map<std::string, Mix_Chunk*> effects;  // nullptr: failed, logged once
    Mix_Music* music = nullptr;
    std::string musicPath;
    std::size_t loads = 0;
    bool pitchWarned = false;

    ~Impl() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        for (auto& [path, chunk] : effects)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* effect(const std::string& file) {
        auto it = effects.find(file);
        if (it != effects.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        const std::string path = Files::getInstance()->fullPathForFilename(file);
        if (path.empty()) {
            Log::writef("Sound %s not found", file.c_str());
        } else {
            ++loads;
            chunk = Mix_LoadWAV(path.c_str());
            if (!chunk) Log::writef("Cannot load sound %s: %s", path.c_str(), Mix_GetError());
        }
        effects.emplace(file, chunk);
        return chunk;
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::writef("No audio: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::writef("No OGG decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::writef("Cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::make_unique<SdlAudioDevice>(std::make_unique<Impl>());
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudioDevice::~SdlAudioDevice() = default;

void SdlAudioDevice::preloadEffect(const std::string& file) { impl_->effect(file); }

unsigned SdlAudioDevice::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = impl_->effect(file);
    if (!chunk) return 0;
    if (std::fabs(pitch - 1.0f) > 1e-3f && !impl_->pitchWarned) {
        // SDL_mixer has no pitch shift; the game only plays at 1.0.
        Log::writef("Sound pitch %.2f is played at 1.0", pitch);
        impl_->pitchWarned = true;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // all channels busy
    gain = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
    pan = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes a previous pan
    return static_cast<unsigned>(channel) + 1;
}

void SdlAudioDevice::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = Files::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        Log::writef("Music %s not found", file.c_str());
        return;
    }
    if (!impl_->music || impl_->musicPath != path) {
        Mix_HaltMusic();
        if (impl_->music) Mix_FreeMusic(impl_->music);
        impl_->music = Mix_LoadMUS(path.c_str());
        impl_->musicPath = impl_->music ? path : "";
        if (!impl_->music) {
            Log::writef("Cannot load music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0) Log::writef("Cannot play music: %s", Mix_GetError());
}

void SdlAudioDevice::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && impl_->music) {
        Mix_FreeMusic(impl_->music);
        impl_->music = nullptr;
        impl_->musicPath.clear();
    }
}

std::size_t SdlAudioDevice::cachedEffects() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->effects.begin(), impl_->effects.end(), [](const auto& e) { return e.second; }));
}
std::size_t SdlAudioDevice::effectLoads() const { return impl_->loads; }

LateAudioDevice::~LateAudioDevice() {
    if (worker_.joinable()) worker_.join();
}

void LateAudioDevice::openSoon() {
    if (asked_) return;
    asked_ = true;
    worker_ = std::thread([this] { device_ = SdlAudioDevice::open(); });
}

SdlAudioDevice* LateAudioDevice::ready() {
    if (adopted_) return device_.get();
    openSoon();
    if (worker_.joinable()) worker_.join();
    adopted_ = true;
    if (device_)
        for (const std::string& file : preloads_) device_->preloadEffect(file);
    preloads_.clear();
    return device_.get();
}

SdlAudioDevice* LateAudioDevice::device() { return asked_ ? ready() : nullptr; }

void LateAudioDevice::preloadEffect(const std::string& file) {
    if (adopted_) {
        if (device_) device_->preloadEffect(file);
    } else {
        preloads_.push_back(file);
    }
}

unsigned LateAudioDevice::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    SdlAudioDevice* d = ready();
    return d ? d->playEffect(file, loop, pitch, pan, gain) : 0;
}

void LateAudioDevice::playBackgroundMusic(const std::string& file, bool loop) {
    if (SdlAudioDevice* d = ready()) d->playBackgroundMusic(file, loop);
}

void LateAudioDevice::stopBackgroundMusic(bool releaseData) {
    if (!asked_) return;  // nothing plays before the device is open
    if (SdlAudioDevice* d = ready()) d->stopBackgroundMusic(releaseData);
}

}  // namespace engine::sdl
