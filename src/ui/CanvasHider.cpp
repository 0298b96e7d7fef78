/*
 * Flips one flag per click and writes it as alpha to the canvases present at that moment; later
 * ones wait for the next click.
 */
#include "src/ui/CanvasHider.h"

#include "src/ui/WidgetAccess.h"

namespace Packages::UIController {

CanvasHider::CanvasHider() = default;
CanvasHider::~CanvasHider() = default;

void CanvasHider::OnClick() {
  isHidden = !isHidden;
  for (Engine::GameObject* go : Widgets::ObjectsWithCanvasScaler()) {
    Widgets::SetAlpha(Widgets::GetOrAddCanvasGroup(go), isHidden ? 0.0f : 1.0f);
  }
}

}  // namespace Packages::UIController
