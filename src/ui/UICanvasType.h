#pragma once
// An asset naming one controller (the menu canvas, the game canvas, ...), so screens find their
// controller without a scene reference.
#include "engine/core/Object.h"

namespace Packages::UIController {

class UIStateController;

class UICanvasType final : public Engine::Object {
 public:
  UICanvasType() = default;
  ~UICanvasType() override;

  // The first live controller whose canvasType is this asset, or null.
  UIStateController* GetInstance() const;
};

}  // namespace Packages::UIController
