/*
 * Checks playback through a source, from the clip it is given to the samples and voice counts that
 * come out. Tests on the dummy driver wait in real time, so they ask only whether a sound is
 * playing or has ended. Tests on the manual backend render an exact number of frames and compare
 * single samples, and the silent backend is driven by engine steps. A backend is opened before
 * Play, except where the automatic choice is what is being tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

using Engine::AudioBackend;
using Engine::AudioSource;
using Engine::AudioSystem;
using Engine::GameObject;

namespace {

class AudioSourceTest : public TestSupport::EngineTest {
 protected:
  AudioSource* source = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  }
  // Waits up to `limit` real seconds for a condition (the dummy driver mixes in real time).
  template <class F>
  static bool WaitFor(F done, double limit) {
    // The condition is tested before the clock, so one that already holds returns true without
    // sleeping. The steady clock keeps the limit independent of changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

TEST_F(AudioSourceTest, DummyDriverPlaysAClipToItsEnd) {
  ASSERT_TRUE(AudioSystem::Open(AudioBackend::Dummy));
  EXPECT_TRUE(AudioSystem::hasDevice());
  EXPECT_EQ(AudioSystem::driverName(), "dummy");
  auto clip = AudioTest::Constant(4410, 0.25f);  // 0.1 s
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  source->set_clip(clip);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // A finished voice also counts as progress: on a busy machine the whole 0.1 s may pass between
  // two polls.
  EXPECT_TRUE(WaitFor([&] { return source->time() > 0.0f || !source->isPlaying(); }, 2.0)) << "the device mixes";
  EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); }, 3.0));
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}

TEST_F(AudioSourceTest, DummyDriverLoopsUntilStopped) {
  ASSERT_TRUE(AudioSystem::Open(AudioBackend::Dummy));
  source->set_clip(AudioTest::Constant(441, 0.25f));  // 10 ms
  source->set_loop(true);
  source->Play();
  // Long enough for about 15 passes of the clip, so a source that ignored the loop flag would have
  // stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(source->isPlaying()) << "a looping 10 ms clip still plays after 150 ms";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AutoOpensTheDummyDriverWhenHeadless) {
  source->set_clip(AudioTest::Constant(441, 0.1f));
  source->Play();
  EXPECT_TRUE(AudioSystem::isOpen());
  EXPECT_EQ(AudioSystem::backend(), AudioBackend::Dummy);
}

class ManualAudio : public AudioSourceTest {
 protected:
  void SetUp() override {
    AudioSourceTest::SetUp();
    ASSERT_TRUE(AudioSystem::Open(AudioBackend::Manual));
  }
};

struct PitchCase {
  float pitch;
  int framesUntilEnd;  // of a 100-frame clip
  float sampleAt10;    // output frame 10
};

class PitchResampling : public ManualAudio, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchResampling, ReadsTheClipAtThePitchRate) {
  const PitchCase& c = GetParam();
  source->set_clip(AudioTest::Ramp(100));
  source->set_pitch(c.pitch);
  source->Play();
  const auto out = AudioTest::RenderLeft(400);
  EXPECT_NEAR(out[10], c.sampleAt10, 1e-5f);
  // The voice ends after the last frame it reads.
  int last = 0;
  // Frame 0 is skipped because the ramp starts at zero. The last audible index plus one is then
  // the number of frames the voice produced.
  for (int i = 1; i < 400; ++i)
    if (out[static_cast<std::size_t>(i)] > 0.0f) last = i;
  EXPECT_EQ(last + 1, c.framesUntilEnd);
  EXPECT_FALSE(source->isPlaying());
}

// Output frame i reads clip position i * pitch. At 1.5, frame 10 reads position 15, which is 0.15;
// frame 66 reads position 99, the last one, and frame 67 would need 100.5, so 67 frames are heard.
INSTANTIATE_TEST_SUITE_P(Rates, PitchResampling,
                         ::testing::Values(PitchCase{1.0f, 100, 0.10f}, PitchCase{2.0f, 50, 0.20f},
                                           PitchCase{0.5f, 200, 0.05f}, PitchCase{1.5f, 67, 0.15f}));

TEST_F(ManualAudio, VolumeMuteOneShotsAndDelay) {
  auto dc = AudioTest::Constant(1000, 0.2f);
  source->set_clip(dc);
  source->set_volume(0.5f);
  // The delay is exactly 100 output frames, so index 50 falls before the clip starts and index 150
  // after it.
  source->PlayDelayed(100.0f / 44100.0f);
  source->PlayOneShot(dc, 0.5f);  // 0.2 * 0.5 * 0.5
  source->PlayOneShot(dc, 1.0f);  // 0.2 * 0.5
  auto out = AudioTest::RenderLeft(200);
  EXPECT_NEAR(out[50], 0.05f + 0.1f, 1e-5f) << "the delayed clip is still silent";
  EXPECT_NEAR(out[150], 0.05f + 0.1f + 0.1f, 1e-5f);
  source->set_mute(true);
  out = AudioTest::RenderLeft(10);
  EXPECT_NEAR(out[5], 0.15f, 1e-5f) << "mute silences the clip, one-shots keep their volume";
  // Only 210 of the 1000 frames have been rendered, so the silence that follows comes from Stop,
  // which ends the one-shots as well as the clip.
  source->Stop();
  out = AudioTest::RenderLeft(10);
  EXPECT_FLOAT_EQ(out[5], 0.0f);
}

TEST_F(ManualAudio, DisablingTheSourceSilencesItAndPlayingDisabledIsRefused) {
  Engine::LogCapture log;
  source->set_clip(AudioTest::Constant(1000, 0.2f));
  source->set_loop(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "disabled audio source"), 1);
  EXPECT_EQ(AudioSystem::activeVoices(), 0);
}

TEST_F(ManualAudio, PauseHoldsThePosition) {
  source->set_clip(AudioTest::Ramp(1000));
  source->Play();
  AudioTest::RenderLeft(100);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // These frames must not move the paused voice. The position stays at 100, so after UnPause the
  // first sample is 100/1000 = 0.1 and not 0.2.
  AudioTest::RenderLeft(100);
  EXPECT_NEAR(source->time(), 100.0f / 44100.0f, 1e-6f);
  source->UnPause();
  const auto out = AudioTest::RenderLeft(1);
  EXPECT_NEAR(out[0], 0.1f, 1e-5f);
}

TEST_F(ManualAudio, VoicesAreBoundedAndTheOverflowIsLoggedOnce) {
  Engine::LogCapture log;
  auto dc = AudioTest::Constant(1000, 0.001f);
  // Nothing is rendered in between, so no voice can end and free its place. The last five calls
  // find the limit reached and share a single warning.
  for (int i = 0; i < AudioSystem::kMaxVoices + 5; ++i) source->PlayOneShot(dc);
  EXPECT_EQ(AudioSystem::activeVoices(), AudioSystem::kMaxVoices);
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "every voice is busy"), 1);
}

TEST_F(AudioSourceTest, SilentBackendAdvancesWithRealFrameTime) {
  ASSERT_TRUE(AudioSystem::Open(AudioBackend::Silent));
  source->set_clip(AudioTest::Constant(4410, 0.1f));  // 0.1 s = 5 frames of 0.02 s
  source->Play();
  // Four steps reach 0.08 s and six reach 0.12 s. The exact end at the fifth step is left out, as
  // rounding could tip it either way.
  Step(4);
  EXPECT_TRUE(source->isPlaying());
  Step(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioClip, RejectsBadInput) {
  Engine::LogCapture log;
  // Three samples do not divide into stereo frames, one sample cannot fill three channels, and 10
  // Hz is refused as a rate. Each refusal logs one error. Out-of-range samples are repaired
  // without an error: 2 becomes 1, -5 becomes -1 and NaN becomes 0.
  EXPECT_EQ(Engine::AudioClip::Create("x", {0.0f, 0.0f, 0.0f}, 2, 44100), nullptr);
  EXPECT_EQ(Engine::AudioClip::Create("x", {0.0f}, 3, 44100), nullptr);
  EXPECT_EQ(Engine::AudioClip::Create("x", {0.0f}, 1, 10), nullptr);
  auto clamped = Engine::AudioClip::Create("x", {2.0f, -5.0f, std::nanf("")}, 1, 44100);
  ASSERT_NE(clamped, nullptr);
  EXPECT_FLOAT_EQ(clamped->Sample(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(clamped->Sample(1, 0), -1.0f);
  EXPECT_FLOAT_EQ(clamped->Sample(2, 0), 0.0f);
  EXPECT_FLOAT_EQ(clamped->Sample(7, 0), 0.0f);
  EXPECT_EQ(log.Count(Engine::LogType::Error), 3);
}

}  // namespace
