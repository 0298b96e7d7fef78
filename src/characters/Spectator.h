#pragma once
// The local camera's unit, under the local character only. Anything that needs the camera off
// for a while (a screen that renders the character with its own camera) registers as a
// deactivator. A deactivator destroyed without being removed lets go by itself: while the
// camera is held off the spectator checks each frame that its deactivators still exist.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/time/IUpdatable.h"
#include "src/framework/units/Unit.h"

namespace Engine {
class Camera;
}
namespace GameWorld::Characters {
class Character;
}

namespace Gameplay::Player {

class Spectator : public Vellumtide::UnitFramework::Unit<Spectator> {
 public:
  ~Spectator() override;

  GameWorld::Characters::Character* Body() const { return _body.get(); }
  Engine::Camera* Camera() const { return _camera.get(); }
  // The body, and the first camera in its hierarchy (inactive ones included).
  void SetBody(GameWorld::Characters::Character* character);

  void AddDeactivator(Engine::Object* deactivator);
  void RemoveDeactivator(Engine::Object* deactivator);
  std::size_t DeactivatorsCount() const { return deactivators.size(); }

 protected:
  void Construct() override;
  void Dispose() override;
  void Destroy() override;

 private:
  // Every frame while the camera is held off: drops destroyed deactivators, and switches the
  // camera on again when none is left. (The unit is already an engine component of the time
  // manager's kind; a second one would make its identity ambiguous.)
  class DeactivatorWatch final : public Vellumtide::TimeManagement::IUpdatable {
   public:
    explicit DeactivatorWatch(Spectator& owner) : owner_(owner) {}
    void OnUpdate() override;
    int GetInstanceID() const override;

   private:
    Spectator& owner_;
  };

  // Drops deactivators whose object is gone; true when any was dropped.
  bool DropDestroyed();
  void CameraOn();
  void StartWatching();
  void StopWatching();
  DeactivatorWatch watch_{*this};
  bool watching_ = false;

  Engine::Ref<GameWorld::Characters::Character> _body;
  Engine::Ref<Engine::Camera> _camera;
  std::vector<Engine::Ref<Engine::Object>> deactivators;
};

}  // namespace Gameplay::Player
