/*
 * Keeps a source's settings and turns them into voices of the shared AudioSystem. The clip's voice
 * is held by handle, so the setters can change it while it sounds. One-shot voices have no kept
 * handle and are reached through the instance id they carry as owner. Setters that reach a voice
 * also store their value, so it still counts at the next Play when the handle is empty or stale.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace Engine {

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Ends the clip's voice alone; running one-shots go on.
  AudioSystem::Stop(voice_);
  voice_ = {};
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float value) {
  // NaN is tested for first because std::clamp would let it through.
  volume_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  AudioSystem::SetGain(voice_, Gain());
}

void AudioSource::set_pitch(float value) {
  pitch_ = std::isfinite(value) ? std::clamp(value, 0.01f, 3.0f) : 1.0f;
  AudioSystem::SetPitch(voice_, pitch_);
}

void AudioSource::set_loop(bool value) {
  loop_ = value;
  AudioSystem::SetLoop(voice_, value);
}

void AudioSource::set_mute(bool value) {
  mute_ = value;
  AudioSystem::SetGain(voice_, Gain());
}

// A voice takes its group when it starts, so one already playing stays in its old group.
void AudioSource::set_outputAudioMixerGroup(AudioMixerGroup* group) {
  group_ = group;
  groupSet_ = true;
}

int AudioSource::GroupIndex() const {
  if (groupSet_) return group_ ? group_->index() : 0;
  AudioMixerGroup* sfx = AudioMixer::main().FindGroup("SFX");
  return sfx ? sfx->index() : 0;
}

void AudioSource::Play() {
  PlayDelayed(0.0f);
}

void AudioSource::PlayDelayed(float seconds) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source", this);
    return;
  }
  if (!clip_) return;
  // The old voice ends at once even when the new one is delayed, so a source has one clip voice at
  // a time.
  AudioSystem::Stop(voice_);
  VoiceParams p;
  p.gain = Gain();
  p.pitch = pitch_;
  p.loop = loop_;
  p.group = GroupIndex();
  p.owner = GetInstanceID();
  p.delaySeconds = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  voice_ = AudioSystem::Play(clip_, p);
  paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source", this);
    return;
  }
  if (!clip) return;
  VoiceParams p;
  // Scales above 1 are allowed: volume 0.5 with scale 3 gives gain 1.5.
  p.gain = Gain() * (std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f);
  p.pitch = pitch_;
  p.group = GroupIndex();
  p.owner = GetInstanceID();
  AudioSystem::Play(clip, p);
}

void AudioSource::Stop() {
  AudioSystem::StopOwner(GetInstanceID());
  voice_ = {};
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  AudioSystem::SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  AudioSystem::SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  return AudioSystem::OwnerPlaying(GetInstanceID());
}

float AudioSource::time() const {
  return static_cast<float>(AudioSystem::Position(voice_));
}

void AudioSource::set_time(float seconds) {
  AudioSystem::SetPosition(voice_, seconds);
}

void AudioSource::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  Stop();
}

}  // namespace Engine
