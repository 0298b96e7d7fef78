// The sound front end on a manual clock with the silent backend (voices advance with the frames'
// real time): volumes reaching the mixer, music that does not restart, grouped effects on pooled
// sources with their probability and real-time delay, loops, the lobby's music, button clicks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/MusicController.h"
#include "src/match/GameLobby.h"
#include "src/settings/GameSettingsController.h"
#include "support/EngineTest.h"

namespace SaveManagement::Test {
namespace {

// Seconds of a silent clip at 44.1 kHz.
std::shared_ptr<Engine::AudioClip> Clip(float seconds, const char* name = "clip") {
  // The product is cut to whole frames: 0.001 s gives 44. The minimum of one below keeps a zero
  // length from making an empty clip.
  const auto frames = static_cast<std::size_t>(seconds * 44100.0f);
  return Engine::AudioClip::Create(name, std::vector<float>(std::max<std::size_t>(frames, 1), 0.1f), 1, 44100);
}

class AudioManagerTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The main mixer is shared between tests, so a volume set by an earlier one is cleared before
    // the manager is created.
    Engine::AudioMixer::main().Reset();
    ASSERT_TRUE(Engine::AudioSystem::Open(Engine::AudioBackend::Silent));
    manager = Engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    Step(1);
  }
  void TearDown() override {
    Engine::AudioSystem::Close();
    EngineTest::TearDown();
  }
  // Frames of 0.02 s until `seconds` of real time went by.
  static void Seconds(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }
  static float Db(const char* name) {
    // A value that no test expects, so a GetFloat that fails without writing cannot pass for 0 dB.
    float value = 123.0f;
    EXPECT_TRUE(Engine::AudioMixer::main().GetFloat(name, value));
    return value;
  }
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, TheSettingsVolumesReachTheMixerUnchanged) {
  // The settings record lives in a folder of this test's own.
  std::string folder = (std::filesystem::temp_directory_path() / "stowaway-audio-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
  // `folder` then holds the real name.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  Engine::Application::set_persistentDataPath(folder);
  // Without settings both are 0 dB: full volume.
  manager->RefreshVolumies();
  EXPECT_EQ(Db("MusicVolume"), 0.0f);
  EXPECT_EQ(Db("SFXVolume"), 0.0f);
  auto* settings = Engine::GameObject::Create("Settings")->AddComponent<GameSettingsController>();
  // The settings are already in decibels and reach the mixer without conversion, so -6.5 must come
  // back as exactly -6.5.
  for (const auto& [music, sfx] : {std::pair{-6.5f, -12.0f}, std::pair{0.0f, -80.0f}, std::pair{-30.0f, 0.0f}}) {
    settings->SetMusicVolume(music);
    settings->SetSfxVolume(sfx);
    // A moved slider is applied at once, without a call.
    EXPECT_EQ(Db("MusicVolume"), music);
    EXPECT_EQ(Db("SFXVolume"), sfx);
  }
  // Destroyed before the folder is removed, so that no live settings object still points at it.
  Engine::Object::DestroyImmediate(settings->gameObject());
  std::filesystem::remove_all(folder);
}

TEST_F(AudioManagerTest, MusicFadesBetweenTracksAndTheSameTrackIsNotRestarted) {
  auto a = Clip(4.0f, "a");
  auto b = Clip(4.0f, "b");
  manager->PlayMusic(a);
  Seconds(0.5f);
  Engine::AudioSource* music = manager->musicSource.get();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->clip(), a);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->volume(), 1.0f, 1e-4f);
  const float before = music->time();
  EXPECT_GT(before, 0.3f);
  manager->PlayMusic(a);
  // A restart would put the position at about 0.1 s, well below `before`, which is over 0.3 s. The
  // clip lasts 4 s, so the position cannot wrap round in this test.
  Seconds(0.1f);
  EXPECT_GT(music->time(), before) << "the same track started again";
  // Another track: out, switch, in; a repeat during the fade changes nothing.
  manager->PlayMusic(b);
  manager->PlayMusic(b);
  // Three frames into the change the old track is still fading out, so the clip has not been
  // switched yet. By 0.46 s the new track has reached full volume.
  Seconds(0.06f);
  EXPECT_EQ(music->clip(), a);
  EXPECT_LT(music->volume(), 1.0f);
  Seconds(0.4f);
  EXPECT_EQ(music->clip(), b);
  EXPECT_NEAR(music->volume(), 1.0f, 1e-4f);
  manager->StopMusic();
  Seconds(0.3f);
  EXPECT_FALSE(music->isPlaying());
  manager->PlayMusic(nullptr);
  EXPECT_EQ(manager->MusicClip(), nullptr);
}

TEST_F(AudioManagerTest, AGroupedEffectPlaysOnTimeWhilePausedAndItsSourceReturnsToThePool) {
  AudioClipsGroup group;
  group.clips = {Clip(0.3f)};
  // Equal ends pin the random pitch to 0.5, which makes the playing time predictable. The volume
  // may vary, since nothing here checks it.
  group.pitchRandom = Engine::Vector2(0.5f, 0.5f);
  group.volumeRandom = Engine::Vector2(0.4f, 0.6f);
  Engine::Time::set_timeScale(0.0f);
  manager->PlaySFX(&group, 1.0f);
  // With a delay of 1 s nothing sounds at 0.9 s, and at 1.1 s the effect has been playing for
  // about 0.1 s. At 1.5 s it has used 0.5 s of its 0.6 s, and at 1.9 s it is over.
  Seconds(0.9f);
  EXPECT_EQ(manager->PooledSourcesInUse(), 0u) << "played before its delay";
  Seconds(0.2f);
  ASSERT_EQ(manager->PooledSourcesInUse(), 1u) << "the delay never ran out while paused";
  // At half pitch a 0.3 s clip sounds 0.6 s; the source is held that long, then returned.
  Seconds(0.4f);
  EXPECT_EQ(manager->PooledSourcesInUse(), 1u);
  Seconds(0.4f);
  EXPECT_EQ(manager->PooledSourcesInUse(), 0u);
  // The next request reuses it.
  manager->PlaySFX(&group, 0.0f);
  // With no delay the source is taken within the call, before any frame passes. The count of
  // sources made stays at 1, which shows that the pooled one was reused.
  EXPECT_EQ(manager->PooledSourcesInUse(), 1u);
  EXPECT_EQ(manager->PooledSourcesMade(), 1u);
  Engine::Time::set_timeScale(1.0f);
  // Nothing for no group, an empty one, or a null clip.
  AudioClipsGroup empty;
  manager->PlaySFX(static_cast<const AudioClipsGroup*>(nullptr), 0.0f);
  manager->PlaySFX(&empty, 0.0f);
  manager->PlaySFX(std::shared_ptr<Engine::AudioClip>(), 0.0f);
  // The one source in use is the effect started above. No frame has passed since, so it cannot
  // have ended, and a wrongly accepted request would raise the count.
  EXPECT_EQ(manager->PooledSourcesInUse(), 1u);
}

TEST_F(AudioManagerTest, AGroupPlaysWithItsProbability) {
  struct Case {
    float playRandom;
    int low, high;
  };
  // For 0.25 the expected count is 250 with a standard deviation of about 14. The bounds lie 60
  // away, over four deviations, so a failure by chance is very rare.
  for (const Case& k : {Case{1.0f, 1000, 1000}, Case{0.25f, 190, 310}, Case{0.0f, 0, 0}}) {
    SCOPED_TRACE(k.playRandom);
    AudioClipsGroup group;
    group.clips = {Clip(0.001f), Clip(0.001f)};
    group.playRandom = k.playRandom;
    int played = 0;
    for (int i = 0; i < 1000; ++i) {
      const std::size_t before = manager->PooledSourcesInUse();
      manager->PlaySFX(&group, 0.0f);
      played += manager->PooledSourcesInUse() > before ? 1 : 0;
      // One frame of 0.02 s is far longer than the 0.001 s clip, so its source can return before
      // the next request. Otherwise the pool could fill up, and the count of sources in use would
      // stop rising.
      Step(1);
    }
    EXPECT_GE(played, k.low);
    EXPECT_LE(played, k.high);
  }
  EXPECT_LE(manager->PooledSourcesMade(), AudioManager::kMaxPooledSources);
}

TEST_F(AudioManagerTest, ALoopedEffectLoopsOnceAndStopsOnce) {
  auto alarm = Clip(0.2f, "alarm");
  manager->PlayLoopedSFX(alarm);
  // The repeated request must not take a second source, because the single stop below has to
  // silence the effect.
  manager->PlayLoopedSFX(alarm);
  EXPECT_EQ(manager->PooledSourcesInUse(), 1u);
  EXPECT_TRUE(manager->IsLooping(alarm));
  // Five times the clip's length, so a source that did not loop would have been returned by now.
  Seconds(1.0f);
  EXPECT_EQ(manager->PooledSourcesInUse(), 1u) << "a loop ended";
  manager->StopLoopedSFX(alarm);
  EXPECT_FALSE(manager->IsLooping(alarm));
  // No frame passes between the stop and this check, so the source has to return to the pool at
  // once.
  EXPECT_EQ(manager->PooledSourcesInUse(), 0u);
  manager->StopLoopedSFX(alarm);  // a second stop changes nothing
  EXPECT_EQ(manager->PooledSourcesInUse(), 0u);
}

TEST_F(AudioManagerTest, ASecondManagerGoesAndTheFirstStays) {
  // Held through a Ref because its get() answers null once the component is destroyed, where a raw
  // pointer would dangle. The step gives the manager time to remove itself.
  Engine::Ref<AudioManager> second(Engine::GameObject::Create("Another")->AddComponent<AudioManager>());
  Step(1);
  EXPECT_EQ(AudioManager::Instance(), manager);
  EXPECT_EQ(second.get(), nullptr) << "the second manager stayed";
}

TEST_F(AudioManagerTest, TheLobbysStateCrossFadesTheTwoTracks) {
  // Created inactive so that the controller has both sources before it is activated.
  Engine::GameObject* musicObject = Engine::GameObject::CreateInactive("Music");
  auto* menu = musicObject->AddComponent<Engine::AudioSource>();
  auto* game = musicObject->AddComponent<Engine::AudioSource>();
  for (auto* s : {menu, game}) {
    s->set_clip(Clip(2.0f));
    s->set_loop(true);
    s->set_volume(0.0f);
  }
  auto* controller = musicObject->AddComponent<MusicController>();
  controller->menuMusic = menu;
  controller->gameMusic = game;
  musicObject->SetActive(true);
  auto* lobby = Engine::GameObject::Create("Lobby")->AddComponent<Gameplay::GameLobby>();
  Step(1);
  Seconds(0.6f);
  // Both tracks keep playing all the time and only their volumes change, so the silent one needs
  // no start when the state changes.
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_TRUE(game->isPlaying());
  EXPECT_NEAR(menu->volume(), 1.0f, 1e-4f);
  EXPECT_NEAR(game->volume(), 0.0f, 1e-4f);
  Engine::Time::set_timeScale(0.0f);  // a paused game still changes tracks
  lobby->SetState(Gameplay::GameState::Lobby);
  // 0.26 s is 13 frames and catches the fade part way. The same time again is enough to finish it.
  Seconds(0.26f);
  EXPECT_GT(game->volume(), 0.2f);
  EXPECT_LT(game->volume(), 1.0f);
  Seconds(0.26f);
  EXPECT_NEAR(game->volume(), 1.0f, 1e-4f);
  EXPECT_NEAR(menu->volume(), 0.0f, 1e-4f);
  // Moving from Lobby to Game keeps the same track, so its volume must be full afterwards too.
  lobby->SetState(Gameplay::GameState::Game);
  Seconds(0.6f);
  EXPECT_NEAR(game->volume(), 1.0f, 1e-4f);
  lobby->SetState(Gameplay::GameState::Menu);
  Seconds(0.6f);
  EXPECT_NEAR(menu->volume(), 1.0f, 1e-4f);
  EXPECT_NEAR(game->volume(), 0.0f, 1e-4f);
  Engine::Time::set_timeScale(1.0f);
}

TEST_F(AudioManagerTest, AButtonClicksThroughTheManagerAndAMissingButtonIsReported) {
  Engine::LogCapture log;
  Engine::GameObject* go = Engine::GameObject::Create("Button");
  auto* button = go->AddComponent<Engine::Button>();
  auto* sound = go->AddComponent<ButtonSound>();
  sound->audioClip = Clip(0.2f);
  // The test never links the two components. ButtonSound finds the Button on its own object, and
  // pressing that button is enough to play the clip.
  EXPECT_EQ(sound->Button(), button);
  button->Press();
  Engine::AudioSource* sfx = manager->sfxSource.get();
  ASSERT_NE(sfx, nullptr);
  EXPECT_TRUE(sfx->isPlaying());
  Engine::GameObject* bare = Engine::GameObject::Create("Bare");
  bare->AddComponent<ButtonSound>();
  EXPECT_EQ(log.Count(Engine::LogType::Error, "No button!"), 1);
  // Destroying the component without a button reports the error once more. The count is
  // cumulative, hence 2.
  Engine::Object::DestroyImmediate(bare);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "No button!"), 2);
}

}  // namespace
}  // namespace SaveManagement::Test
