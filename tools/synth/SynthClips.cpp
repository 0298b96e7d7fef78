/*
 * Turns synthesised sounds into engine audio clips and keeps them in one shared list by name, so a
 * repeated request returns the same clip until the list is cleared.
 */
#include "tools/synth/SynthClips.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tools/synth/Synth.h"

namespace Synth {
namespace {

std::vector<std::pair<std::string, std::shared_ptr<Engine::AudioClip>>>& Made() {
  static std::vector<std::pair<std::string, std::shared_ptr<Engine::AudioClip>>> made;
  return made;
}

}  // namespace

std::shared_ptr<Engine::AudioClip> Clip(std::string_view name) {
  for (const auto& [n, clip] : Made())
    if (n == name) return clip;
  Sound sound;
  if (!Make(name, sound)) {
    Engine::Debug::LogError("Synth: no sound named " + std::string(name));
    return nullptr;
  }
  auto clip = Engine::AudioClip::Create(sound.name, std::move(sound.samples), 1, sound.sampleRate);
  // A failed creation is not stored, so the next request for that name tries again.
  if (clip) Made().emplace_back(std::string(name), clip);  // bounded by Names()
  return clip;
}

void ClearClips() {
  Made().clear();
}

}  // namespace Synth
