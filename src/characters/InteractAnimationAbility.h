#pragma once
// Plays the object's animation each time it is used (a button pressed in, a lid lifting).
#include "engine/core/Ref.h"
#include "src/characters/InteractableObject.h"

namespace Engine {
class Animation;
}

namespace GameWorld::Interactable {

class InteractAnimationAbility : public InteractableAbility {
 public:
  ~InteractAnimationAbility() override;

  Engine::Ref<Engine::Animation> animation;  // configured

  void Animate(Characters::Character* user);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  bool subscribed = false;
};

}  // namespace GameWorld::Interactable
