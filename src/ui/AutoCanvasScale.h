#pragma once
// Keeps the short side of the screen at a fixed number of canvas units in both orientations by
// swapping the scaler's reference resolution and matching the short side.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace Packages::UIController {
class ScreenManager;
}

namespace UI {

class AutoCanvasScale final : public Engine::Behaviour {
 public:
  AutoCanvasScale();
  ~AutoCanvasScale() override;

  Engine::Vector2Int referenceResolution{1920, 1080};

  // Applies the manager's current orientation to the scaler on this object.
  void Apply(Packages::UIController::ScreenManager* manager);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace UI
