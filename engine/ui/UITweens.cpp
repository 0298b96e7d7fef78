/*
 * Builds tweens for UI components by giving Tweens::To a target, a getter, a setter, an end value
 * and a duration. Values travel as a Vector4 whatever their real size, with unused parts set to
 * zero, so each getter, setter and end value must agree on which part holds what. A null target is
 * refused before any lambda captures it.
 */
#include "engine/ui/UITweens.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UITweens {

namespace {
// Without a target the first step would write through a null pointer, far from the mistake.
Tween Refused(const char* factory) {
  // The factory name goes into the log because the caller gets back only a default Tween, which
  // carries no reason.
  Debug::LogError(std::string(factory) + ": no target given; tween not started");
  return Tween();
}
}  // namespace

Tween AnchorPos(RectTransform* rect, const Vector2& end, float duration) {
  if (rect == nullptr) return Refused("UITweens.AnchorPos");
  return Tweens::To(
      rect, [rect] { return Vector4(rect->anchoredPosition(), 0.0f, 0.0f); },
      [rect](const Vector4& v) { rect->set_anchoredPosition(Vector2(v.x, v.y)); }, Vector4(end, 0.0f, 0.0f), duration);
}

Tween SizeDelta(RectTransform* rect, const Vector2& end, float duration) {
  if (rect == nullptr) return Refused("UITweens.SizeDelta");
  return Tweens::To(
      rect, [rect] { return Vector4(rect->sizeDelta(), 0.0f, 0.0f); },
      [rect](const Vector4& v) { rect->set_sizeDelta(Vector2(v.x, v.y)); }, Vector4(end, 0.0f, 0.0f), duration);
}

Tween Fade(CanvasGroup* group, float endAlpha, float duration) {
  if (group == nullptr) return Refused("UITweens.Fade");
  return Tweens::To(
      group, [group] { return Vector4(group->alpha(), 0.0f, 0.0f, 0.0f); },
      [group](const Vector4& v) { group->set_alpha(v.x); }, Vector4(endAlpha, 0.0f, 0.0f, 0.0f), duration);
}

Tween Fade(Graphic* graphic, float endAlpha, float duration) {
  if (graphic == nullptr) return Refused("UITweens.Fade");
  return Tweens::To(
      graphic, [graphic] { return Vector4(graphic->color().a, 0.0f, 0.0f, 0.0f); },
      [graphic](const Vector4& v) {
        // Reads the colour afresh at each step and replaces only alpha, so red, green and blue set
        // by other code during the fade survive. The Engine:: prefix is needed because plain Color
        // names the tween function in this namespace.
        Engine::Color c = graphic->color();
        c.a = v.x;
        graphic->set_color(c);
      },
      Vector4(endAlpha, 0.0f, 0.0f, 0.0f), duration);
}

// Drives all four channels, so it also overwrites alpha; running it beside a Fade on the same
// graphic makes both write that channel.
Tween Color(Graphic* graphic, const Engine::Color& end, float duration) {
  if (graphic == nullptr) return Refused("UITweens.Color");
  return Tweens::To(
      graphic,
      [graphic] {
        const Engine::Color& c = graphic->color();
        return Vector4(c.r, c.g, c.b, c.a);
      },
      [graphic](const Vector4& v) { graphic->set_color(Engine::Color(v.x, v.y, v.z, v.w)); },
      Vector4(end.r, end.g, end.b, end.a), duration);
}

}  // namespace Engine::UITweens
