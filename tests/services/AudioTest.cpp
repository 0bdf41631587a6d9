/*
 * Exercises the audio device that engine code reaches through the static Audio functions. One test
 * drives the null device and compares its call log with a hand-written list; the other installs a
 * counting device and watches when it is destroyed. Both go through Audio::setDevice and
 * Audio::getDevice, which share one installed device, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include "base/Context.h"
#include "services/Audio.h"

using namespace engine;

namespace {

// The device lives in the engine context.
struct AudioDeviceTest : ::testing::Test {
    Context context;
};

TEST_F(AudioDeviceTest, TheNullDeviceRecordsEveryCallInOrder) {
    Audio::setDevice(nullptr);
    auto* device = dynamic_cast<NullAudioDevice*>(Audio::getDevice());
    ASSERT_NE(device, nullptr) << "without a host device the null device is installed";

    device->preloadEffect("Sounds/Sshhh.ogg");
    unsigned a = device->playEffect("Sounds/Sshhh.ogg", false, 1.0f, 0.0f, 1.0f);
    unsigned b = device->playEffect("Sounds/star_effect.ogg", true, 1.5f, -0.5f, 0.25f);
    device->playBackgroundMusic("Sounds/Sshhh.ogg", true);
    device->stopBackgroundMusic(true);
    // The first effect was not stopped in between, so the second play must hand out an id of its
    // own.
    EXPECT_NE(a, b);

    using K = AudioCall::Kind;
    AudioCall stop{K::StopMusic, ""};
    stop.releaseData = true;
    std::vector<AudioCall> expected = {
        {K::Preload, "Sounds/Sshhh.ogg"},
        {K::PlayEffect, "Sounds/Sshhh.ogg", false, 1.0f, 0.0f, 1.0f},
        {K::PlayEffect, "Sounds/star_effect.ogg", true, 1.5f, -0.5f, 0.25f},
        {K::PlayMusic, "Sounds/Sshhh.ogg", true},
        stop,
    };
    EXPECT_EQ(device->calls(), expected);
    // Sshhh.ogg occurs in three recorded calls but once here: the preload and the music do not
    // count as played effects.
    EXPECT_EQ(device->playedEffects(), (std::vector<std::string>{"Sounds/Sshhh.ogg", "Sounds/star_effect.ogg"}));
    device->clear();
    EXPECT_TRUE(device->calls().empty());
}

class CountingDevice : public AudioDevice {
public:
    // The counter belongs to the test and is written by the destructor, so it has to outlive the
    // device.
    explicit CountingDevice(int* destroyed) : destroyed_(destroyed) {}
    ~CountingDevice() override { ++*destroyed_; }
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++plays; }
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic(bool) override {}
    unsigned plays = 0;

private:
    int* destroyed_;
};

TEST_F(AudioDeviceTest, TheInstalledDeviceIsOwnedUntilReplaced) {
    int destroyed = 0;
    Audio::setDevice(std::make_unique<CountingDevice>(&destroyed));
    Audio::getDevice()->playEffect("x.ogg", false, 1, 0, 1);
    EXPECT_EQ(static_cast<CountingDevice*>(Audio::getDevice())->plays, 1u);
    EXPECT_EQ(destroyed, 0);
    Audio::setDevice(std::make_unique<NullAudioDevice>());
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(Audio::getDevice()), nullptr);
}

}  // namespace
