/*
 * Checks which calls the audio manager sends to the sound device, and which it holds back while
 * its switches are off. The harness records the device calls, and most tests clear that record,
 * act on the manager and compare the whole list, so an extra call fails as surely as a missing
 * one. The manager is a shared instance, so the fixture resets it around each test. A new manager
 * preloads two effects, which is why tests that expect an exact list clear the record after
 * fetching it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/GameInstall.h"
#include "Services/AudioManager.h"
#include "record/SettingsKeys.h"
#include "services/Audio.h"
#include "services/Settings.h"
#include "testing/Harness.h"

using engine::AudioCall;
using Kind = engine::AudioCall::Kind;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // Each case starts with a manager of its own, made on a device that has
    // heard nothing yet.
    void SetUp() override {
        // Clearing comes before the reset so that the preloads of the new manager stay in the
        // record for the construction test.
        h.audio().clear();
        AudioManager::resetForTests();
    }
    // Leaves no manager with its switches on for the next test.
    void TearDown() override { AudioManager::resetForTests(); }
    // Outlives both SetUp and TearDown, so each of them can use it.
    engine::testing::Harness h;
};

TEST_F(AudioManagerTest, ConstructionPreloadsTheTwoFrequentEffectsWithSwitchesOff) {
    auto manager = AudioManager::getInstance();
    EXPECT_EQ(manager.get(), AudioManager::getInstance().get());
    std::vector<AudioCall> expected = {{Kind::Preload, "Sounds/Sshhh.ogg"}, {Kind::Preload, "Sounds/final_sound.ogg"}};
    EXPECT_EQ(h.sounds(), expected);
    EXPECT_FALSE(manager->isSoundEnabled());
    EXPECT_FALSE(manager->isMusicEnabled());
}

TEST_F(AudioManagerTest, WithSoundsOffNothingReachesTheDevice) {
    auto manager = AudioManager::getInstance();
    h.audio().clear();
    // The values -1 and 99 lie outside the named sounds and must stay silent too.
    for (int v : {0, 1, 2, 3, 4, -1, 99}) manager->playSound(static_cast<Audio::sounds>(v));
    manager->playMusic(Audio::defaultMusic);
    EXPECT_TRUE(h.sounds().empty());

    // Going on and off again shows that the switch itself silences sounds, not just the initial
    // state.
    manager->setSoundsEnable(true);
    manager->setSoundsEnable(false);
    manager->playSound(Audio::swipeSound);
    EXPECT_TRUE(h.sounds().empty());
}

// The value is a plain int so that numbers without an enumerator, such as 4 and -3, fit in the
// same table.
struct PlayCase {
    int value;
    const char* file;
};

TEST_F(AudioManagerTest, EachSoundPlaysItsFileOnceAtUnitPitchCentredFullGain) {
    const std::vector<PlayCase> cases = {
        {Audio::swipeSound, "Sounds/Sshhh.ogg"},     {Audio::finalSound, "Sounds/final_sound.ogg"},
        {Audio::starEffect, "Sounds/star_effect.ogg"}, {Audio::defaultSound, "Sounds/Sshhh.ogg"},
        {4, "Sounds/Sshhh.ogg"},                      {-3, "Sounds/Sshhh.ogg"},
    };
    auto manager = AudioManager::getInstance();
    manager->setSoundsEnable(true);
    EXPECT_TRUE(manager->isSoundEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Drops the preloads and the previous case's call, so exactly one call may remain.
        h.audio().clear();
        manager->playSound(static_cast<Audio::sounds>(c.value));
        std::vector<AudioCall> expected = {{Kind::PlayEffect, c.file, false, 1.0f, 0.0f, 1.0f}};
        EXPECT_EQ(h.sounds(), expected);
    }
}

// The names carry no extension, while the files sent to the device end in .ogg. Unknown values
// such as 7 for a sound and 2 for music get the same name as the defaults.
TEST_F(AudioManagerTest, FileNamesFallBackToTheDefaultEntries) {
    auto manager = AudioManager::getInstance();
    EXPECT_EQ(manager->getSoundsFileName(Audio::swipeSound), "Sounds/Sshhh");
    EXPECT_EQ(manager->getSoundsFileName(Audio::finalSound), "Sounds/final_sound");
    EXPECT_EQ(manager->getSoundsFileName(Audio::starEffect), "Sounds/star_effect");
    EXPECT_EQ(manager->getSoundsFileName(Audio::defaultSound), manager->getSoundsFileName(Audio::swipeSound));
    EXPECT_EQ(manager->getSoundsFileName(static_cast<Audio::sounds>(7)), "Sounds/Sshhh");
    EXPECT_EQ(manager->getMusicFileName(Audio::defaultMusic), "Sounds/Sshhh");
    EXPECT_EQ(manager->getMusicFileName(static_cast<Audio::music>(2)), "Sounds/Sshhh");
}

TEST_F(AudioManagerTest, PreloadIgnoresTheSwitch) {
    auto manager = AudioManager::getInstance();
    h.audio().clear();
    manager->preloadEffect(Audio::starEffect);
    EXPECT_EQ(h.sounds(), (std::vector<AudioCall>{{Kind::Preload, "Sounds/star_effect.ogg"}}));
}

TEST_F(AudioManagerTest, SwitchingSoundsDoesNotWriteTheSettingsStore) {
    auto manager = AudioManager::getInstance();
    // The file may or may not exist at this point, so the test compares before and after instead
    // of expecting it to be absent.
    bool existed = std::filesystem::exists(h.settingsPath());
    manager->setSoundsEnable(true);
    manager->setSoundsEnable(false);
    manager->setSoundsEnable(true);
    EXPECT_FALSE(engine::Settings::getInstance()->hasKey(SettingsKeys::Sounds));
    EXPECT_EQ(std::filesystem::exists(h.settingsPath()), existed);
    // A second store opened on the same path looks for a key that reached the disk, where the
    // check above asks the shared store.
    EXPECT_FALSE(engine::Settings(h.settingsPath()).hasKey(SettingsKeys::Sounds));
}

TEST_F(AudioManagerTest, MusicPlaysOnlyWhenSwitchedOnAndStopsWhenSwitchedOff) {
    auto manager = AudioManager::getInstance();
    h.audio().clear();
    manager->playMusic(Audio::defaultMusic);
    EXPECT_TRUE(h.sounds().empty());

    manager->setMusicEnable(true);
    EXPECT_TRUE(manager->isMusicEnabled());
    manager->playMusic(Audio::defaultMusic);
    manager->stopMusic();
    manager->playMusic(Audio::defaultMusic);
    manager->setMusicEnable(false);
    // Music is already off, so this repeated call adds nothing. The sequence gives play, stop by
    // hand, play, and one stop from the first switch-off: four calls.
    manager->setMusicEnable(false);
    std::vector<AudioCall> expected = {
        {Kind::PlayMusic, "Sounds/Sshhh.ogg", false},
        {Kind::StopMusic, ""},
        {Kind::PlayMusic, "Sounds/Sshhh.ogg", false},
        {Kind::StopMusic, ""},
    };
    EXPECT_EQ(h.sounds(), expected);
}

TEST_F(AudioManagerTest, AFreshManagerAfterAResetStartsSilentAndPreloadsAgain) {
    // Turned on in the old manager, so a switch that survived the reset would be noticed.
    AudioManager::getInstance()->setSoundsEnable(true);
    h.audio().clear();
    AudioManager::resetForTests();
    auto manager = AudioManager::getInstance();
    EXPECT_FALSE(manager->isSoundEnabled());
    EXPECT_EQ(h.sounds().size(), 2u);
}

}  // namespace
