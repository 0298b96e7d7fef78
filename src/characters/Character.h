#pragma once
// One player's body: a unit whose behaviour lives in its abilities. Every device holds one copy
// of every player's character; the owner's copy is driven by local input, the others mirror it.
#include "engine/core/Ref.h"
#include "src/common/IEngineObject.h"
#include "src/framework/units/Unit.h"

namespace Engine {
class CharacterController;
}
namespace Gameplay::Networking {
class NetworkObject;
}

namespace GameWorld::Characters {

class Character : public Vellumtide::UnitFramework::Unit<Character>,
                  public Vellumtide::LifetimeManagement::IEngineObject {
 public:
  ~Character() override;
  using Engine::Object::GetInstanceID;

  // The capsule mover of the body (configured on the template); its centre is what
  // line-of-sight rays aim at.
  Engine::Ref<Engine::CharacterController> controller;

  // The networked view of this character (null for a character that is not networked).
  Gameplay::Networking::NetworkObject* View() const;
  // The owner's actor number, -1 without a view.
  int OwnerActorNumber() const;
  // True when the view belongs to the local player. A character without a view counts as
  // local: nothing else can drive it.
  bool IsMine() const;

 protected:
  void Construct() override;
};

}  // namespace GameWorld::Characters
