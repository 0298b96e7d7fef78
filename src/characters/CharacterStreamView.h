#pragma once
// Carries a character's pose and animator parameters through the service's object streaming:
// the owner's copy writes its state every frame, the other copies show the interpolated state
// the service keeps for them. The game sends no position messages of its own.
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/anim/AnimatorController.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Animator;
}
namespace Gameplay::Networking {
class NetworkObject;
}

namespace GameWorld::Characters {

class CharacterStreamView : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                            public Vellumtide::TimeManagement::ILateUpdatable {
 public:
  struct Parameter {
    std::string name;
    Engine::AnimatorControllerParameterType type = Engine::AnimatorControllerParameterType::Float;
  };
  static constexpr std::size_t kMaxParameters = 16;

  ~CharacterStreamView() override;
  using Engine::Object::GetInstanceID;

  // Configured on the template; at most kMaxParameters are streamed.
  Engine::Ref<Engine::Animator> animator;
  std::vector<Parameter> parameters;

  // Triggers meant for every copy go through here: the owner counts them, so a copy that
  // misses a datagram still fires each one once.
  void SetTrigger(std::string_view name);

  void OnLateUpdate() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void Write(Gameplay::Networking::NetworkObject& view);
  void Read(Gameplay::Networking::NetworkObject& view);
  std::vector<float> triggerCounts;  // per parameter, written by the owner, seen by the copies
  bool seenState_ = false;
  bool droppedPoseLogged_ = false;  // a misbehaving owner would otherwise log every frame
};

}  // namespace GameWorld::Characters
