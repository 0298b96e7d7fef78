/*
 * Checks that volumes set on the mixer reach the rendered samples. The fixture opens the manual
 * backend, so a test pulls frames itself through RenderLeft and reads the level straight out of a
 * constant clip. The mixer is shared by both sources and by voices already playing, so one changed
 * parameter can alter several sounds at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using Engine::AudioMixer;
using Engine::AudioSource;
using Engine::AudioSystem;
using Engine::GameObject;

namespace {

class AudioMixerTest : public TestSupport::EngineTest {
 protected:
  AudioSource* music = nullptr;
  AudioSource* sfx = nullptr;
  AudioMixer& mixer = AudioMixer::main();
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(AudioSystem::Open(Engine::AudioBackend::Manual));
    music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->set_outputAudioMixerGroup(mixer.FindGroup("Music"));
    sfx = GameObject::Create("sfx")->AddComponent<AudioSource>();  // SFX by default
  }
  // Output of a constant 0.5 played through one source.
  float Level(AudioSource* s) {
    // Ten frames of a 100-frame clip keep the reading well before its end, and the Stop below
    // removes the voice so that the next call hears one source alone.
    s->set_clip(AudioTest::Constant(100, 0.5f));
    s->Play();
    const float v = AudioTest::RenderLeft(10)[5];
    s->Stop();
    return v;
  }
};

struct DbCase {
  const char* parameter;
  float db;
  float musicGain;
  float sfxGain;
};

class MixerVolumes : public AudioMixerTest, public ::testing::WithParamInterface<DbCase> {};

TEST_P(MixerVolumes, ExposedParametersScaleTheirGroupInDecibels) {
  const DbCase& c = GetParam();
  ASSERT_TRUE(mixer.SetFloat(c.parameter, c.db));
  EXPECT_NEAR(Level(music), 0.5f * c.musicGain, 1e-4f);
  EXPECT_NEAR(Level(sfx), 0.5f * c.sfxGain, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Decibels, MixerVolumes,
    ::testing::Values(DbCase{"MusicVolume", 0.0f, 1.0f, 1.0f}, DbCase{"MusicVolume", -6.0206f, 0.5f, 1.0f},
                      DbCase{"SFXVolume", -20.0f, 1.0f, 0.1f}, DbCase{"SFXVolume", -80.0f, 1.0f, 0.0f},
                      DbCase{"SFXVolume", -200.0f, 1.0f, 0.0f}, DbCase{"MasterVolume", -6.0206f, 0.5f, 0.5f},
                      DbCase{"MusicVolume", 6.0206f, 2.0f, 1.0f}));

TEST_F(AudioMixerTest, ParametersReadBackClampedAndUnknownNamesFail) {
  // Starts away from the expected 0 dB, so a GetFloat that returned true without writing would be
  // noticed.
  float v = 1.0f;
  EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_TRUE(mixer.SetFloat("SFXVolume", -300.0f));
  EXPECT_TRUE(mixer.GetFloat("SFXVolume", v));
  EXPECT_FLOAT_EQ(v, AudioMixer::kMinDb);
  EXPECT_FALSE(mixer.SetFloat("Volume", 0.0f));
  EXPECT_FALSE(mixer.GetFloat("Volume", v));
  EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
  EXPECT_TRUE(mixer.ClearFloat("SFXVolume"));
  EXPECT_TRUE(mixer.GetFloat("SFXVolume", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(AudioMixerTest, VolumeChangesReachVoicesAlreadyPlaying) {
  sfx->set_clip(AudioTest::Constant(1000, 0.5f));
  sfx->Play();
  EXPECT_NEAR(AudioTest::RenderLeft(4)[2], 0.5f, 1e-5f);
  mixer.SetFloat("SFXVolume", -6.0206f);
  EXPECT_NEAR(AudioTest::RenderLeft(4)[2], 0.25f, 1e-4f);
}

TEST_F(AudioMixerTest, GroupsOutsideTheMixerPlayAtFullLevel) {
  for (const int group : {-1, -1000, AudioMixer::kMaxGroups + 3}) {
    Engine::VoiceParams params;
    params.group = group;
    const Engine::VoiceHandle voice = AudioSystem::Play(AudioTest::Constant(100, 0.5f), params);
    ASSERT_TRUE(voice) << group;
    EXPECT_NEAR(AudioTest::RenderLeft(4)[2], 0.5f, 1e-5f) << group;
    // Without this the next group's voice would add to this one and render 1.0 instead of 0.5.
    AudioSystem::Stop(voice);
  }
}

// Engine objects are made and freed on the main thread only; the device mixes on its own.
TEST_F(AudioMixerTest, AClipLastHeldByAVoiceThatEndsWhileMixingIsFreedOnTheMainThread) {
  std::weak_ptr<Engine::AudioClip> watch;
  {
    // The inner scope drops the test's own reference, which leaves the voice as the clip's last
    // holder.
    auto clip = AudioTest::Constant(100, 0.5f);
    watch = clip;
    ASSERT_TRUE(AudioSystem::Play(clip, Engine::VoiceParams{}));
  }
  std::thread device([] { AudioTest::RenderLeft(200); });  // mixes the clip to its end
  device.join();
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
  EXPECT_FALSE(watch.expired()) << "freed on the mixing thread";
  Step();
  EXPECT_TRUE(watch.expired()) << "still held after the next frame";
}

TEST_F(AudioMixerTest, ShutdownRestoresFullLevel) {
  // The reference taken before Shutdown is used again after the restart, so main() has to return
  // an object that outlives one engine run.
  mixer.SetFloat("MusicVolume", -40.0f);
  Engine::Runtime::Shutdown();
  StartEngine(0.02);
  float v = 1.0f;
  EXPECT_TRUE(mixer.GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
}

}  // namespace
