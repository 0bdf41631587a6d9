/*
 * Maps sound and music enumerators to file names and hands them to the engine's audio device.
 * Sounds and music have separate switches, both off at first, which are checked when something is
 * played; preloading ignores them.
 */
#include "Services/AudioManager.h"

#include "base/Context.h"
#include "services/Audio.h"

std::shared_ptr<AudioManager> AudioManager::getInstance() {
    return engine::Context::service<AudioManager>("AudioManager");
}

void AudioManager::resetForTests() {
    if (auto* context = engine::Context::current()) context->install(std::make_shared<AudioManager>());
}

AudioManager::AudioManager() : musicEnabled(false), soundsEnabled(false), fileSuffix(".ogg") {
    // The name tables and the suffix must be filled before the preloads below, which build their
    // paths from them.
    soundsFileNames[Audio::swipeSound] = "Sounds/Sshhh";
    soundsFileNames[Audio::finalSound] = "Sounds/final_sound";
    soundsFileNames[Audio::defaultSound] = "Sounds/Sshhh";
    soundsFileNames[Audio::starEffect] = "Sounds/star_effect";
    musicFileNames[Audio::defaultMusic] = "Sounds/Sshhh";
    // The two most frequent effects, so the first move does not wait for a load.
    preloadEffect(Audio::swipeSound);
    preloadEffect(Audio::finalSound);
}

void AudioManager::playSound(Audio::sounds sound) {
    // A sound asked for while the switch is off is dropped, not queued.
    if (!soundsEnabled) return;
    engine::Audio::getDevice()->playEffect(getSoundsFileName(sound) + fileSuffix, false, 1.0f, 0.0f, 1.0f);
}

void AudioManager::preloadEffect(Audio::sounds sound) {
    engine::Audio::getDevice()->preloadEffect(getSoundsFileName(sound) + fileSuffix);
}

void AudioManager::setSoundsEnable(bool enable) { soundsEnabled = enable; }

bool AudioManager::isSoundEnabled() { return soundsEnabled; }

void AudioManager::playMusic(Audio::music music) {
    // The request is not remembered, so music refused here needs another playMusic call once it is
    // switched on.
    if (!musicEnabled) return;
    engine::Audio::getDevice()->playBackgroundMusic(getMusicFileName(music) + fileSuffix, false);
}

void AudioManager::stopMusic() { engine::Audio::getDevice()->stopBackgroundMusic(false); }

void AudioManager::setMusicEnable(bool enable) {
    // Switching music off silences what is playing; switching it on waits for playMusic.
    if (musicEnabled && !enable) stopMusic();
    musicEnabled = enable;
}

bool AudioManager::isMusicEnabled() { return musicEnabled; }

std::string AudioManager::getSoundsFileName(Audio::sounds sound) {
    // Looked up with find, because indexing with an unknown enumerator would add an empty entry to
    // the map. Such a value gets the default sound's file instead.
    auto it = soundsFileNames.find(sound);
    if (it == soundsFileNames.end()) return soundsFileNames[Audio::defaultSound];
    return it->second;
}

std::string AudioManager::getMusicFileName(Audio::music music) {
    auto it = musicFileNames.find(music);
    if (it == musicFileNames.end()) return musicFileNames[Audio::defaultMusic];
    return it->second;
}
