#pragma once
// The one sound front end: a music channel with short fades between tracks, one-shot effects
// (optionally delayed), effects drawn from a clip group on pooled sources, and looped effects
// keyed by clip. The settings' volumes reach the mixer's "MusicVolume" and "SFXVolume" unchanged
// (decibels: 0 is full volume). Every wait is in real time, so sounds keep their timing while the
// game is paused. One instance, kept across scene loads; a second copy destroys its own object.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/audio/AudioClipsGroup.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace SaveManagement {

class GameSettingsController;

class AudioManager final : public Engine::Behaviour {
 public:
  static constexpr float kMusicFade = 0.125f;
  // Sources for grouped and looped effects; a request past them is dropped (logged).
  static constexpr std::size_t kMaxPooledSources = 32;

  ~AudioManager() override;

  // The manager in the loaded scenes (looked up until found; never created).
  static AudioManager* Instance();

  // Configuration (set before the object wakes); sources are made on the object when missing.
  Engine::Ref<Engine::AudioSource> musicSource;
  Engine::Ref<Engine::AudioSource> sfxSource;

  void RefreshVolumies();
  void PlayMusic(const std::shared_ptr<Engine::AudioClip>& clip);
  void StopMusic();
  void PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip, float delay = 0.0f);
  void PlaySFX(const AudioClipsGroup* group, float delay = 0.0f);
  void PlayLoopedSFX(const std::shared_ptr<Engine::AudioClip>& clip);
  void StopLoopedSFX(const std::shared_ptr<Engine::AudioClip>& clip);

  // What is playing, for tests and the settings screen.
  const std::shared_ptr<Engine::AudioClip>& MusicClip() const { return musicTarget_; }
  bool IsLooping(const std::shared_ptr<Engine::AudioClip>& clip) const { return loopedSFXs.count(clip.get()) != 0; }
  std::size_t PooledSourcesInUse() const { return inUse_; }
  std::size_t PooledSourcesMade() const { return pool_.size(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine MusicRoutine(std::shared_ptr<Engine::AudioClip> clip);
  Engine::Routine DelayedShot(std::shared_ptr<Engine::AudioClip> clip, float delay);
  Engine::Routine GroupShot(std::shared_ptr<Engine::AudioClip> clip, float delay, float volume, float pitch);
  Engine::AudioSource* TakeSource();
  void ReturnSource(Engine::AudioSource* source);
  void FadeMusic(float to);
  void WatchSettings();

  struct Pooled {
    Engine::Ref<Engine::AudioSource> source;
    bool busy = false;
  };
  std::vector<Pooled> pool_;
  std::size_t inUse_ = 0;
  std::map<const Engine::AudioClip*, std::pair<std::shared_ptr<Engine::AudioClip>, Engine::Ref<Engine::AudioSource>>>
      loopedSFXs;
  std::shared_ptr<Engine::AudioClip> musicTarget_;
  Engine::RoutineHandle musicRoutine_;
  Engine::Ref<GameSettingsController> settings_;
  std::uint64_t settingsToken_ = 0;
  std::uint64_t settingsAppeared_ = 0;
  bool isInstance_ = false;
};

}  // namespace SaveManagement
