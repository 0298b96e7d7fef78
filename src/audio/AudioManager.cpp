/*
 * Drives music on one source, simple effects on another, and sounds that need their own volume,
 * pitch or loop on pooled sources. A request either acts at once or starts a coroutine that waits
 * and then fetches its source again, since the source may be gone by then. Awake settles which
 * manager stays and makes the missing sources, Start ties the mixer to the settings, and OnDestroy
 * undoes those subscriptions. A source from TakeSource stays busy until ReturnSource gets it back.
 */
#include "src/audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/Tween.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeCallback.h"
#include "src/settings/GameSettingsController.h"

namespace SaveManagement {
namespace {

Engine::Ref<AudioManager>& InstanceRef() {
  static Engine::Ref<AudioManager> instance;
  return instance;
}

}  // namespace

AudioManager::~AudioManager() = default;

AudioManager* AudioManager::Instance() {
  Engine::Ref<AudioManager>& instance = InstanceRef();
  if (instance.get() == nullptr) {
    // The first manager found serves as a stopgap until one that has claimed its place in Awake
    // turns up. With A not yet awake and B claimed, the reference goes to A, then to B, and the
    // loop ends.
    for (AudioManager* found : Engine::FindObjectsOfType<AudioManager>(true)) {
      if (found->isInstance_ || instance.get() == nullptr) instance.reset(found);
      if (found->isInstance_) break;
    }
  }
  return instance.get();
}

void AudioManager::Awake() {
  AudioManager* current = InstanceRef().get();
  // Only a different manager that has already run its claim wins here. One merely cached by
  // Instance() before waking has isInstance_ false and is displaced.
  if (current != nullptr && current != this && current->isInstance_) {
    Engine::Object::Destroy(gameObject());
    return;
  }
  InstanceRef().reset(this);
  isInstance_ = true;
  Engine::DontDestroyOnLoad(gameObject());
  if (musicSource.get() == nullptr) {
    auto* music = Engine::GameObject::Create("Music", transform())->AddComponent<Engine::AudioSource>();
    music->set_outputAudioMixerGroup(Engine::AudioMixer::main().FindGroup("Music"));
    // Looping is set only on a source made here; a configured one keeps its own loop setting.
    music->set_loop(true);
    musicSource = music;
  }
  if (sfxSource.get() == nullptr) {
    auto* sfx = Engine::GameObject::Create("SFX", transform())->AddComponent<Engine::AudioSource>();
    sfx->set_outputAudioMixerGroup(Engine::AudioMixer::main().FindGroup("SFX"));
    sfxSource = sfx;
  }
}

void AudioManager::Start() {
  // A duplicate left Awake before claiming, so it must not subscribe to anything.
  if (!isInstance_) return;
  // The settings controller may come later than the manager (or again after a reload): its
  // volumes apply the moment it exists.
  using Vellumtide::LifetimeManagement::Lifetime;
  using Vellumtide::LifetimeManagement::LifetimeCallback;
  settingsAppeared_ = Engine::NextHandlerToken();
  Lifetime::AddCallbacks<GameSettingsController>(
      LifetimeCallback<GameSettingsController>([this](GameSettingsController*) { RefreshVolumies(); },
                                               settingsAppeared_),
      LifetimeCallback<GameSettingsController>(), false);
  RefreshVolumies();
}

void AudioManager::OnDestroy() {
  if (settingsAppeared_ != 0) {
    using Vellumtide::LifetimeManagement::Lifetime;
    using Vellumtide::LifetimeManagement::LifetimeCallback;
    // The empty lambda is a placeholder; the token saved in Start identifies the callback to
    // remove. Left in place, that callback would call into a destroyed manager.
    Lifetime::RemoveCallbacks<GameSettingsController>(
        LifetimeCallback<GameSettingsController>([](GameSettingsController*) {}, settingsAppeared_),
        LifetimeCallback<GameSettingsController>(), false);
  }
  if (GameSettingsController* settings = settings_.get()) settings->Changed.Remove(settingsToken_);
  // A duplicate being destroyed must not clear the reference to the manager that stays.
  if (InstanceRef().get() == this) InstanceRef().reset();
  Engine::Tweens::Kill(this);
}

void AudioManager::WatchSettings() {
  GameSettingsController* settings = GameSettingsController::Instance();
  // RefreshVolumies calls this every time, also from the handler added below, so the same
  // controller must not be subscribed to twice.
  if (settings == nullptr || settings == settings_.get()) return;
  if (GameSettingsController* old = settings_.get()) old->Changed.Remove(settingsToken_);
  settings_.reset(settings);
  // A moved volume slider is heard at once.
  settingsToken_ = settings->Changed.Add([this](GameSettingsController*) { RefreshVolumies(); });
}

void AudioManager::RefreshVolumies() {
  WatchSettings();
  const GameSettingsController* settings = settings_.get();
  // With no controller both values are 0, which on the decibel scale means full volume, not
  // silence.
  const float music = settings != nullptr ? settings->MusicVolume() : 0.0f;
  const float sfx = settings != nullptr ? settings->SfxVolume() : 0.0f;
  Engine::AudioMixer& mixer = Engine::AudioMixer::main();
  if (!mixer.SetFloat("MusicVolume", music)) Engine::Debug::LogError("Mixer has no \"MusicVolume\"", this);
  if (!mixer.SetFloat("SFXVolume", sfx)) Engine::Debug::LogError("Mixer has no \"SFXVolume\"", this);
}

// ---- music

void AudioManager::FadeMusic(float to) {
  Engine::AudioSource* music = musicSource.get();
  if (music == nullptr) return;
  // Two tweens on one source would both write its volume. The new fade starts from the current
  // volume, so one cut off at 0.4 goes on from 0.4 without a jump.
  Engine::Tweens::Kill(music);
  Engine::Ref<Engine::AudioSource> handle(music);
  Engine::Tweens::Value(
      music->volume(), to, kMusicFade,
      [handle](float v) {
        if (Engine::AudioSource* s = handle.get()) s->set_volume(v);
      },
      music)
      .SetUpdate(true);
}

void AudioManager::PlayMusic(const std::shared_ptr<Engine::AudioClip>& clip) {
  // Compared with the track on its way in, so a second request during the fade changes nothing.
  if (clip == nullptr || clip == musicTarget_) return;
  musicTarget_ = clip;
  // The older routine may still be waiting out its fade; left running, it would start its own clip
  // over the newer choice.
  if (musicRoutine_) StopCoroutine(musicRoutine_);
  musicRoutine_ = StartCoroutine(MusicRoutine(clip));
}

void AudioManager::StopMusic() {
  // Clearing the target lets the same clip be requested again after a stop.
  musicTarget_.reset();
  if (musicRoutine_) StopCoroutine(musicRoutine_);
  // A null clip makes the routine fade out and stop without starting another track.
  musicRoutine_ = StartCoroutine(MusicRoutine(nullptr));
}

Engine::Routine AudioManager::MusicRoutine(std::shared_ptr<Engine::AudioClip> clip) {
  Engine::AudioSource* music = musicSource.get();
  if (music == nullptr) co_return;
  // From silence the new track starts at once. Between two tracks the change takes 0.125 s out and
  // 0.125 s in, 0.25 s together.
  if (music->isPlaying()) {
    FadeMusic(0.0f);
    co_await Engine::WaitForSecondsRealtime{kMusicFade};
  }
  music = musicSource.get();
  if (music == nullptr) co_return;
  music->Stop();
  if (clip == nullptr) co_return;
  music->set_clip(clip);
  // FadeMusic starts from the current volume, so this zero is what makes the track fade in.
  music->set_volume(0.0f);
  music->Play();
  FadeMusic(1.0f);
}

// ---- effects

void AudioManager::PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip, float delay) {
  if (clip == nullptr) return;
  if (delay > 0.0f) {
    StartCoroutine(DelayedShot(clip, delay));
    return;
  }
  if (Engine::AudioSource* sfx = sfxSource.get()) sfx->PlayOneShot(clip);
}

// The clip is taken by value so the coroutine shares its ownership through the wait, whatever the
// caller does with its own pointer.
Engine::Routine AudioManager::DelayedShot(std::shared_ptr<Engine::AudioClip> clip, float delay) {
  co_await Engine::WaitForSecondsRealtime{delay};
  if (Engine::AudioSource* sfx = sfxSource.get()) sfx->PlayOneShot(clip);
}

void AudioManager::PlaySFX(const AudioClipsGroup* group, float delay) {
  if (group == nullptr || group->clips.empty()) return;
  // Plays with probability playRandom.
  if (group->playRandom < 1.0f && group->playRandom < Engine::Random::value()) return;
  const auto pick = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(group->clips.size())));
  std::shared_ptr<Engine::AudioClip> clip = group->clips[pick];
  if (clip == nullptr) return;
  const float volume = Engine::Random::Range(group->volumeRandom.x, group->volumeRandom.y);
  const float pitch = Engine::Random::Range(group->pitchRandom.x, group->pitchRandom.y);
  // Volume and pitch are set on the whole source, so the shot gets a pooled one instead of
  // altering sounds on the shared effect source.
  StartCoroutine(GroupShot(std::move(clip), delay, volume, pitch));
}

Engine::Routine AudioManager::GroupShot(std::shared_ptr<Engine::AudioClip> clip, float delay, float volume,
                                        float pitch) {
  if (delay > 0.0f) co_await Engine::WaitForSecondsRealtime{delay};
  // Taken after the delay, so a waiting sound holds no place in the pool; whether one is free is
  // decided when the sound is due.
  Engine::AudioSource* source = TakeSource();
  if (source == nullptr) co_return;
  // A reused source still has the values of its last sound, so each one is set again.
  source->set_volume(volume);
  source->set_pitch(pitch);
  source->set_clip(clip);
  source->set_loop(false);
  source->playOnAwake = false;
  source->Play();
  // A lower pitch plays longer: the source is held for the whole sound.
  const float seconds = clip->length() / std::max(0.01f, source->pitch());
  Engine::Ref<Engine::AudioSource> handle(source);
  // A 2 s clip at pitch 0.5 is held for 4 s. The floor of 0.01 keeps a zero or negative pitch from
  // giving an infinite or negative wait.
  co_await Engine::WaitForSecondsRealtime{seconds};
  ReturnSource(handle.get());
}

void AudioManager::PlayLoopedSFX(const std::shared_ptr<Engine::AudioClip>& clip) {
  // Repeated requests for a looping clip are not counted, so a single StopLoopedSFX ends it.
  if (clip == nullptr || loopedSFXs.count(clip.get()) != 0) return;
  Engine::AudioSource* source = TakeSource();
  if (source == nullptr) return;
  source->set_volume(1.0f);
  source->set_pitch(1.0f);
  source->set_clip(clip);
  source->set_loop(true);
  source->Play();
  // The stored shared pointer keeps the clip alive, so the raw address used as key cannot pass to
  // another clip meanwhile.
  loopedSFXs[clip.get()] = {clip, Engine::Ref<Engine::AudioSource>(source)};
}

void AudioManager::StopLoopedSFX(const std::shared_ptr<Engine::AudioClip>& clip) {
  if (clip == nullptr) return;
  auto it = loopedSFXs.find(clip.get());
  if (it == loopedSFXs.end()) return;
  // Read before the erase, which invalidates the iterator.
  Engine::AudioSource* source = it->second.second.get();
  loopedSFXs.erase(it);
  ReturnSource(source);
}

// ---- the pool of effect sources: copies of the effect source's settings under the manager

Engine::AudioSource* AudioManager::TakeSource() {
  for (Pooled& entry : pool_) {
    if (entry.busy || entry.source.get() == nullptr) continue;
    entry.busy = true;
    ++inUse_;
    entry.source->gameObject()->SetActive(true);
    return entry.source.get();
  }
  // Reached only when no entry can be reused, so the pool grows with the number of sounds playing
  // at once and never shrinks.
  if (pool_.size() >= kMaxPooledSources) {
    Engine::Debug::LogWarning("Audio: every effect source is busy; the sound is dropped", this);
    return nullptr;
  }
  auto* source = Engine::GameObject::Create("Pooled SFX", transform())->AddComponent<Engine::AudioSource>();
  if (const Engine::AudioSource* model = sfxSource.get()) {
    // Mixer group and mute are copied once, at creation; later changes to the effect source do not
    // reach sources already made.
    source->set_outputAudioMixerGroup(model->outputAudioMixerGroup());
    source->set_mute(model->mute());
  }
  pool_.push_back(Pooled{Engine::Ref<Engine::AudioSource>(source), true});
  ++inUse_;
  return source;
}

void AudioManager::ReturnSource(Engine::AudioSource* source) {
  if (source == nullptr) return;
  for (Pooled& entry : pool_) {
    // The busy check makes a second return of the same source do nothing; otherwise inUse_, which
    // is unsigned, could drop below zero and wrap.
    if (entry.source.get() != source || !entry.busy) continue;
    source->Stop();
    source->set_loop(false);
    source->gameObject()->SetActive(false);
    entry.busy = false;
    --inUse_;
    return;
  }
}

}  // namespace SaveManagement
