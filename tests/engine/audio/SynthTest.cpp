/*
 * Checks the generated sounds twice over: as raw samples from Make, and as engine clips from the
 * Clip cache. The parameterised tests run for every name the synthesizer lists, so a newly listed
 * sound is held to the same limits on level, length, repeatability and clean ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tools/synth/Synth.h"
#include "tools/synth/SynthClips.h"

namespace {

class SynthSounds : public ::testing::TestWithParam<std::string> {};

TEST_P(SynthSounds, AreAudibleBoundedAndBecomeClips) {
  Synth::Sound s;
  ASSERT_TRUE(Synth::Make(GetParam(), s));
  EXPECT_EQ(s.name, GetParam());
  ASSERT_FALSE(s.samples.empty());
  float peak = 0.0f;
  double energy = 0.0;
  for (float v : s.samples) {
    // Has to come before the peak: std::max(peak, NaN) keeps the old peak, so a NaN would slip
    // past that check.
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::fabs(v));
    energy += static_cast<double>(v) * v;
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.3f) << "normalised to a useful level";
  EXPECT_GT(energy / s.samples.size(), 1e-4) << "not silence";
  EXPECT_GT(s.seconds(), 0.02f);
  EXPECT_LT(s.seconds(), 30.0f);
  auto clip = Engine::AudioClip::Create(s.name, s.samples, 1, s.sampleRate);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), s.seconds(), 1e-4f);
}

TEST_P(SynthSounds, AreTheSameEveryTime) {
  Synth::Sound a, b;
  Synth::Make(GetParam(), a);
  Synth::Make(GetParam(), b);
  // Exact equality, so a generator may not carry random or other state from one call to the next.
  EXPECT_EQ(a.samples, b.samples);
}

TEST_P(SynthSounds, LoopsJoinWithoutAJumpAndOneShotsEndQuietly) {
  Synth::Sound s;
  Synth::Make(GetParam(), s);
  const float jump = std::fabs(s.samples.back() - s.samples.front());
  float largestStep = 0.0f;
  for (std::size_t i = 1; i < s.samples.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(s.samples[i] - s.samples[i - 1]));
  if (s.loop) {
    // With a largest inner step of 0.10, a seam of up to 0.12 passes.
    EXPECT_LE(jump, largestStep * 1.2f) << "the seam is a bigger step than any inside the sound: it would click";
  } else {
    EXPECT_LT(std::fabs(s.samples.back()), 0.05f) << "the sound is cut off";
  }
}

INSTANTIATE_TEST_SUITE_P(Every, SynthSounds, ::testing::ValuesIn(Synth::Names()));

TEST(Synth, UnknownNamesAreRefusedAndTheGameSetIsComplete) {
  Synth::Sound s;
  EXPECT_FALSE(Synth::Make("trumpet", s));
  for (const char* name : {"click", "step0", "kill", "alarm", "meeting", "task_done", "music_menu", "music_game"}) {
    EXPECT_TRUE(Synth::Make(name, s)) << name;
  }
  // The same Sound is filled again and again, so Make must replace what the previous name left in
  // it.
  Synth::Make("music_game", s);
  EXPECT_TRUE(s.loop);
  Synth::Make("click", s);
  EXPECT_LT(s.seconds(), 0.2f);
}

TEST(SynthClips, MadeOnceAndSharedUnknownNamesLogged) {
  Engine::LogCapture log;
  auto a = Synth::Clip("kill");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Synth::Clip("kill"), a) << "the same clip every time";
  EXPECT_EQ(a->name(), "kill");
  EXPECT_EQ(a->frequency(), Synth::kSampleRate);
  EXPECT_EQ(Synth::Clip("trumpet"), nullptr);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "trumpet"), 1);
  Synth::ClearClips();
  // The pointer a still owns the old clip, so the new one cannot land at the same address and
  // compare equal by chance.
  EXPECT_NE(Synth::Clip("kill"), a);
}

}  // namespace
