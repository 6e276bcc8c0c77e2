// The sound device: with ctest's ALSOFT_DRIVERS=null OpenAL Soft opens a device that plays into
// nothing in real time; with a driver list that names none that exists, no device opens and the world
// keeps the null backend with one warning line.
#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/OpenAlAudio.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OpenAlDeviceTest : public audio_test::AudioWorldTest {};

TEST_F(OpenAlDeviceTest, TheWindowAppsInstallPlaysThroughTheDevice) {
    ASSERT_TRUE(engine::installOpenAlAudio(*world)) << "ALSOFT_DRIVERS=" << (std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "");
    EXPECT_EQ(audio().backend().name(), "openal");
    EXPECT_EQ(audio().voiceCount(), 32);
    EXPECT_TRUE(log.lines().empty());
    engine::AudioSource& s = source(clip(5.0));
    s.setSpatialBlend(1.0f);
    s.play();
    frames(3);
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    EXPECT_TRUE(s.isPaused());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().voicesInUse(), 0);
}

class OpenAlNoDevice : public audio_test::AudioWorldTest {};

TEST_F(OpenAlNoDevice, TheGamePlaysOnSilentlyOnTheVirtualClockWithOneWarning) {
    EXPECT_FALSE(engine::installOpenAlAudio(*world));
    EXPECT_EQ(audio().backend().name(), "null");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "[installOpenAlAudio] No sound: OpenAL opened no output device (ALSOFT_DRIVERS=nosuchdriver). The game "
                                   "plays on silently; check the sound device or ALSOFT_DRIVERS.");
    engine::AudioSource& s = source(clip(0.5));
    s.play();
    frames(29);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
