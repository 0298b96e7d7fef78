#pragma once
// Hides or shows every canvas at once (for clean captures): each object with a canvas scaler
// gets a canvas group whose alpha follows `isHidden`; interactivity is left as it is.
#include "engine/core/Component.h"

namespace Packages::UIController {

class CanvasHider final : public Engine::Behaviour {
 public:
  CanvasHider();
  ~CanvasHider() override;

  void OnClick();

  bool isHidden = false;
};

}  // namespace Packages::UIController
