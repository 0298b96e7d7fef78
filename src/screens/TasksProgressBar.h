#pragma once
// The crew's shared task progress at the top of the HUD. The first value shows at once; later
// changes fill the bar at up to one whole bar per second of game time.
#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Image;
}
namespace Gameplay {
class GameCycle;
}

namespace UI::Game {

class TasksProgressBar : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                         public Vellumtide::TimeManagement::IUpdatable,
                         public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::GameCycle> {
 public:
  ~TasksProgressBar() override;
  using Engine::Object::GetInstanceID;

  Engine::Ref<Engine::Image> fillBar;  // configured
  float targetFill = 0.0f;

  Gameplay::GameCycle* tasksList() const { return tasksList_.get(); }

  void OnInitialized(Gameplay::GameCycle* cycle) override;
  void OnDisposed(Gameplay::GameCycle* cycle) override;
  void OnUpdate() override;

 protected:
  void Dispose() override;

 private:
  Engine::Ref<Gameplay::GameCycle> tasksList_;
};

}  // namespace UI::Game
