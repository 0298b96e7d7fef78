#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace AudioTest {

// A mono ramp 0, 1/n, 2/n, ... at 44.1 kHz: each output sample says which clip frame it came from.
inline std::shared_ptr<Engine::AudioClip> Ramp(int frames, float scale = 1.0f) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = scale * static_cast<float>(i) / frames;
  return Engine::AudioClip::Create("ramp", std::move(s), 1, 44100);
}

inline std::shared_ptr<Engine::AudioClip> Constant(int frames, float value) {
  return Engine::AudioClip::Create("dc", std::vector<float>(static_cast<std::size_t>(frames), value), 1, 44100);
}

// Left channel of `frames` rendered frames.
inline std::vector<float> RenderLeft(int frames) {
  const int ch = Engine::AudioSystem::outputChannels();
  std::vector<float> buf(static_cast<std::size_t>(frames * ch));
  Engine::AudioSystem::Render(buf.data(), frames);
  std::vector<float> left(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) left[static_cast<std::size_t>(i)] = buf[static_cast<std::size_t>(i * ch)];
  return left;
}

}  // namespace AudioTest
