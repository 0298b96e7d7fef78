/*
 * Finds a canvas's controller by comparing asset pointers across the lifetime list. Nothing is
 * cached, so each call sees the controllers listed at that moment.
 */
#include "src/ui/UICanvasType.h"

#include "src/framework/lifetime/Lifetime.h"
#include "src/ui/UIStateController.h"

namespace Packages::UIController {

UICanvasType::~UICanvasType() = default;

UIStateController* UICanvasType::GetInstance() const {
  auto& list = Vellumtide::LifetimeManagement::Lifetime::GetList<UIStateController>();
  for (int i = 0; i < list.Count(); ++i) {
    UIStateController* c = list[i];
    if (c != nullptr && c->canvasType.get() == this) return c;
  }
  return nullptr;
}

}  // namespace Packages::UIController
