#pragma once
// Applies the room's crewmate vision to every crewmate's light (only the local character has
// one): when the setting is known, when a crewmate appears, and whenever the setting changes.
// The lights sabotage overrides it while it runs.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace GameWorld::Characters {
class CrewmateAbility;
}
namespace Gameplay::Networking {
class CrewmateVisionParameter;
}

namespace Gameplay {

class CrewmatesLightController final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Networking::CrewmateVisionParameter>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::CrewmateAbility> {
 public:
  ~CrewmatesLightController() override;

  // The radius, in metres, of a crewmate-vision value (the same unit the impostors' vision uses).
  static float RadiusOf(float visionValue);
  // The lights sabotage's radius: half of the smallest crewmate vision the room allows.
  static float DarkRadius();
  // The current setting's radius (the default setting's without a room).
  static float CurrentRadius();
  // Sets every registered crewmate's light to `radius`.
  static void SetCrewmatesRadius(float radius);

  void OnInitialized(Networking::CrewmateVisionParameter* parameter) override;
  void OnDisposed(Networking::CrewmateVisionParameter* parameter) override;
  void OnInitialized(GameWorld::Characters::CrewmateAbility* crewmate) override;
  void OnDisposed(GameWorld::Characters::CrewmateAbility* crewmate) override;

 private:
  void OnVisionChanged();
  Engine::Ref<Networking::CrewmateVisionParameter> visionParameter;
  std::vector<Engine::Ref<GameWorld::Characters::CrewmateAbility>> crewmates;
  std::uint64_t subscription = 0;
};

}  // namespace Gameplay
