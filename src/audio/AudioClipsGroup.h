#pragma once
// A family of interchangeable effect clips (footsteps, clicks): each request plays one at random,
// at a random pitch and volume from the ranges, and only with probability playRandom.
#include <memory>
#include <vector>

#include "engine/math/ValueTypes.h"

namespace Engine {
class AudioClip;
}

namespace SaveManagement {

struct AudioClipsGroup {
  std::vector<std::shared_ptr<Engine::AudioClip>> clips;
  Engine::Vector2 pitchRandom{1.0f, 1.0f};
  Engine::Vector2 volumeRandom{1.0f, 1.0f};
  float playRandom = 1.0f;
};

}  // namespace SaveManagement
