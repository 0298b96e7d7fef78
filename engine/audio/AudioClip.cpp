/*
 * Validates and cleans samples once, when a clip is made, so that readers can use the data without
 * checking it again.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 192000) {
    Debug::LogError("AudioClip.Create: unsupported channel count or frequency");
    return nullptr;
  }
  if (samples.size() % static_cast<std::size_t>(channels) != 0 ||
      samples.size() / static_cast<std::size_t>(channels) > static_cast<std::size_t>(kMaxSeconds) * frequency) {
    Debug::LogError("AudioClip.Create: sample count does not fit the clip");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->set_name(std::move(name));
  // The finite test comes first because clamp would let NaN through; infinities become silence
  // too.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  clip->frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
  clip->data_ = std::move(samples);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_) return 0.0f;
  // Asking a mono clip for channel 1 gives channel 0, so one sound can feed both sides.
  const int c = std::min(channel, channels_ - 1);
  // Frames are interleaved: frame 3, channel 1 of a stereo clip is element 7.
  return data_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)];
}

}  // namespace Engine
