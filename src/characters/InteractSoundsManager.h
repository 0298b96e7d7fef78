#pragma once
// Plays a sound for every use of a usable object: the vent sound for vents, the default one for
// everything else. Listens to every interact ability there is.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine
namespace GameWorld::Interactable {
class InteractableObject;
}

namespace GameWorld::Characters {

class InteractAbility;

class InteractSoundsManager : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                              public Vellumtide::LifetimeManagement::ILifetimePerceiver<InteractAbility> {
 public:
  ~InteractSoundsManager() override;

  // Groups of clips; one is picked at random for each use (configured).
  std::vector<std::shared_ptr<Engine::AudioClip>> defaultSound;
  std::vector<std::shared_ptr<Engine::AudioClip>> ventSound;

  void OnInitialized(InteractAbility* ability) override;
  void OnDisposed(InteractAbility* ability) override;

  // The clip group a use of `used` plays.
  const std::vector<std::shared_ptr<Engine::AudioClip>>& SoundFor(const Interactable::InteractableObject* used) const;
  // Uses heard so far (tests and the log).
  int playedCount = 0;

 private:
  void OnInteracted(InteractAbility* ability, Interactable::InteractableObject* used);
  Engine::AudioSource* Source();

  Engine::Ref<Engine::AudioSource> source;
};

}  // namespace GameWorld::Characters
