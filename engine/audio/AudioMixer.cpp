/*
 * Keeps a tree of volume groups in a flat vector, linked by parent index with Master at 0, and
 * maps exposed parameter names to those groups. Setting a parameter changes one group's decibels,
 * then Publish recomputes the linear gain of each group and hands the whole table to AudioSystem.
 * Publishing is switched on for the mixer returned by main().
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace Engine {

AudioMixer& AudioMixer::main() {
  static AudioMixer mixer;
  // Runs once, on the first call, after the mixer is built. The flag must be set before Publish,
  // which returns at once without it.
  static const bool published = [] {
    mixer.publishes_ = true;
    mixer.Publish();
    return true;
  }();
  (void)published;
  return mixer;
}

AudioMixer::AudioMixer() {
  Reset();
}

void AudioMixer::Reset() {
  groups_.clear();
  exposed_.clear();
  // Room for the maximum up front means later adds never move the vector, so group pointers stay
  // valid until the next Reset. The music pointer below relies on this while SFX is added.
  groups_.reserve(kMaxGroups);
  AudioMixerGroup master;
  master.name_ = "Master";
  groups_.push_back(master);
  AudioMixerGroup* music = AddGroup("Music");
  AudioMixerGroup* sfx = AddGroup("SFX");
  ExposeVolume("MasterVolume", &groups_[0]);
  ExposeVolume("MusicVolume", music);
  ExposeVolume("SFXVolume", sfx);
  Publish();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  for (auto& g : groups_)
    if (g.name_ == name) return &g;
  return nullptr;
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  if (static_cast<int>(groups_.size()) >= kMaxGroups) {
    Debug::LogError("AudioMixer: too many groups");
    return nullptr;
  }
  AudioMixerGroup g;
  g.name_ = name;
  g.index_ = static_cast<int>(groups_.size());
  // A group without a parent hangs under Master. Just the index is kept, so the parent must belong
  // to this mixer.
  g.parent_ = parent ? parent->index_ : 0;
  groups_.push_back(g);
  Publish();
  return &groups_.back();
}

bool AudioMixer::ExposeVolume(const std::string& parameter, AudioMixerGroup* group) {
  if (group == nullptr) return false;
  for (auto& e : exposed_) {
    if (e.name == parameter) {
      // Exposing a name again redirects it to the new group; the old group keeps its volume.
      e.group = group->index_;
      return true;
    }
  }
  exposed_.push_back({parameter, group->index_});
  return true;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  // NaN would pass through the clamp below and spoil the gains of this group and its children.
  if (!std::isfinite(decibels)) return false;
  for (const auto& e : exposed_) {
    if (e.name == name) {
      groups_[e.group].volumeDb_ = std::clamp(decibels, kMinDb, kMaxDb);
      Publish();
      return true;
    }
  }
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  for (const auto& e : exposed_) {
    if (e.name == name) {
      decibels = groups_[e.group].volumeDb_;
      return true;
    }
  }
  return false;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  // Back to 0 dB, a gain of 1; the name stays exposed.
  return SetFloat(name, 0.0f);
}

float AudioMixer::DbToLinear(float decibels) {
  // The floor counts as full silence, not a very small gain. Above it, each 20 dB is a factor of
  // ten, so 20 dB gives 10.
  if (decibels <= kMinDb) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(int groupIndex) const {
  float gain = 1.0f;
  // Multiplies gains up to Master: a group at -6 dB under Master at -6 dB gets about 0.5 * 0.5 =
  // 0.25. One silent ancestor silences the group.
  for (int g = groupIndex; g >= 0 && g < static_cast<int>(groups_.size()); g = groups_[g].parent_) {
    gain *= DbToLinear(groups_[g].volumeDb_);
    if (g == 0) break;
  }
  return gain;
}

void AudioMixer::Publish() {
  if (!publishes_) return;
  float gains[kMaxGroups] = {};
  // Position i matches the group's index. The limit in AddGroup keeps the count within the array.
  for (int i = 0; i < static_cast<int>(groups_.size()); ++i) gains[i] = GroupGain(i);
  AudioSystem::SetGroupGains(gains, static_cast<int>(groups_.size()));
}

}  // namespace Engine
