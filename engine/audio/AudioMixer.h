#pragma once
// The mixer: a tree of groups with volumes in decibels, and named parameters exposed on group
// volumes. The default mixer has Master with Music and SFX under it, exposing "MasterVolume",
// "MusicVolume" and "SFXVolume". 0 dB leaves the level unchanged; -80 dB and below is silence.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  int index() const { return index_; }

 private:
  friend class AudioMixer;
  std::string name_;
  int index_ = 0;
  int parent_ = -1;
  float volumeDb_ = 0.0f;
};

class AudioMixer {
 public:
  static constexpr int kMaxGroups = 16;
  static constexpr float kMinDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  // The one mixer every source plays through.
  static AudioMixer& main();

  AudioMixerGroup* FindGroup(std::string_view name);
  AudioMixerGroup* master() { return &groups_[0]; }
  // A new group under `parent` (master when null); null (logged) when full.
  AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  // Exposes a group's volume under a parameter name.
  bool ExposeVolume(const std::string& parameter, AudioMixerGroup* group);

  // Exposed parameters, as the engine's mixer: false for an unknown name. Values are clamped
  // to [kMinDb, kMaxDb]; non-finite values are refused.
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;
  bool ClearFloat(std::string_view name);  // back to 0 dB

  // Linear gain of a group, its parents' gains included.
  float GroupGain(int groupIndex) const;
  int groupCount() const { return static_cast<int>(groups_.size()); }
  static float DbToLinear(float decibels);

  // Back to the default groups and 0 dB everywhere.
  void Reset();

 private:
  AudioMixer();
  void Publish();
  struct Exposed {
    std::string name;
    int group;
  };
  std::vector<AudioMixerGroup> groups_;
  std::vector<Exposed> exposed_;
  bool publishes_ = false;  // only the main mixer feeds the voices
};

}  // namespace Engine
