#pragma once
// Tweens of UI values: anchored position, size, canvas group alpha and graphic alpha or colour.
// Each is linked to its component, so it stops quietly when that component goes.
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;

namespace UITweens {
Tween AnchorPos(RectTransform* rect, const Vector2& end, float duration);
Tween SizeDelta(RectTransform* rect, const Vector2& end, float duration);
Tween Fade(CanvasGroup* group, float endAlpha, float duration);
Tween Fade(Graphic* graphic, float endAlpha, float duration);
Tween Color(Graphic* graphic, const Engine::Color& end, float duration);
}  // namespace UITweens

}  // namespace Engine
