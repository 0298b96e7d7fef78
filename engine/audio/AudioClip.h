#pragma once
// A sound held in memory as float PCM (interleaved when stereo). Clips are made from samples our
// own code synthesises; they are immutable once made, so the mixing thread reads them freely.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class AudioClip final : public Object {
 public:
  static constexpr int kMaxSeconds = 600;
  // Null (logged) for a bad rate, channel count, or a sound longer than kMaxSeconds.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const { return frames_; }  // frames: samples per channel
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.f; }
  const std::vector<float>& data() const { return data_; }
  // Sample of one channel at a frame; 0 outside the clip.
  float Sample(int frame, int channel) const;

 private:
  AudioClip() = default;
  std::vector<float> data_;
  int channels_ = 1;
  int frequency_ = 44100;
  int frames_ = 0;
};

}  // namespace Engine
