#pragma once
// A sound source on a game object: one clip played with Play (restarting it), any number of
// overlapping PlayOneShot sounds, volume, pitch (by resampling) and loop, routed through a
// mixer group. Disabling or destroying the source silences everything it plays.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource final : public Behaviour {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<AudioClip> clip);  // stops the playing clip when it changes

  float volume() const { return volume_; }
  void set_volume(float value);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void set_pitch(float value);  // clamped to [0.01, 3]
  bool loop() const { return loop_; }
  void set_loop(bool value);
  bool mute() const { return mute_; }
  void set_mute(bool value);
  bool playOnAwake = false;  // plays `clip` when the source becomes enabled
  // The mixer group (SFX unless set); null means the master group.
  AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
  void set_outputAudioMixerGroup(AudioMixerGroup* group);

  void Play();
  void PlayDelayed(float seconds);  // real seconds of audio
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Stop();  // the clip and every one-shot
  void Pause();
  void UnPause();
  // True while the clip or a one-shot plays (a paused clip does not count).
  bool isPlaying() const;
  float time() const;  // seconds into the clip
  void set_time(float seconds);

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  float Gain() const { return mute_ ? 0.0f : volume_; }
  int GroupIndex() const;
  std::shared_ptr<AudioClip> clip_;
  VoiceHandle voice_;
  AudioMixerGroup* group_ = nullptr;
  bool groupSet_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool paused_ = false;
};

}  // namespace Engine
