#pragma once
// Watches the screen size and announces orientation changes. One instance, kept across scene
// loads; a second copy destroys its own object.
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"
#include "src/ui/ScreenOrientationMask.h"

namespace Packages::UIController {

class ScreenManager final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                            public Vellumtide::TimeManagement::IUpdatable {
 public:
  ScreenManager();
  ~ScreenManager() override;
  using Engine::Object::GetInstanceID;

  // Found in the loaded scenes or created on a new object named "ScreenManager", once.
  static ScreenManager* Instance();
  // Raised when the screen size changes (and on the manager's first update).
  static Engine::Event<ScreenManager*> OrientationChanged;

  void OnUpdate() override;

  Engine::Vector2Int screenSize{0, 0};
  ScreenOrientationMask screenOrientationMask = ScreenOrientationMask::Vertical;

 protected:
  void Construct() override;
  void Destroy() override;

 private:
  bool registered_ = false;
};

}  // namespace Packages::UIController
