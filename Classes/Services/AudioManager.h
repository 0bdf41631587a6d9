#pragma once
// The game's sound effects: an enumerator names the sound, the manager maps
// it to a file and plays it on the engine's audio device while sounds are on.
#include <map>
#include <memory>
#include <string>

namespace Audio {
// A fixed underlying type so any integer is a valid value (the fallback rule
// covers values without an entry).
enum sounds : int { swipeSound = 0, finalSound = 1, starEffect = 2, defaultSound = 3 };
enum music : int { defaultMusic = 0 };
}  // namespace Audio

class AudioManager {
public:
    // The one installed in the engine context (installGameAudio); never
    // makes one: with none, logs one line and aborts. Making one preloads
    // its effects on the context's audio device.
    static std::shared_ptr<AudioManager> getInstance();
    AudioManager();

    void playSound(Audio::sounds sound);
    void preloadEffect(Audio::sounds sound);
    // Only the switch in memory; the "Sounds" setting is written by its callers.
    void setSoundsEnable(bool enable);
    bool isSoundEnabled();

    void playMusic(Audio::music music);
    void stopMusic();
    void setMusicEnable(bool enable);
    bool isMusicEnabled();

    std::string getSoundsFileName(Audio::sounds sound);
    std::string getMusicFileName(Audio::music music);

    // Tests start each case with a fresh manager (switches off, preloads
    // again): installs a new one in the running context.
    static void resetForTests();

private:
    std::map<Audio::sounds, std::string> soundsFileNames;
    std::map<Audio::music, std::string> musicFileNames;
    bool musicEnabled = false;
    bool soundsEnabled = false;
    std::string fileSuffix;
};
