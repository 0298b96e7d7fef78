#pragma once
// The rectangle of a UI element, kept beside the object's Transform. Anchors are fractions of
// the parent's rectangle; the pivot is the fraction of this rectangle the transform sits on;
// anchoredPosition is the pivot's offset from the anchors' reference point. Every change
// writes the pivot's place into Transform::localPosition (and refreshes the children), so world
// matrices, hit tests and drawing all go through the ordinary transform. A move made through
// the Transform is read back into anchoredPosition.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/math/Rect.h"

namespace Engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
 public:
  // The RectTransform of an object, added when missing.
  static RectTransform* Of(GameObject* go);

  const Vector2& anchorMin() const { return anchorMin_; }
  void set_anchorMin(const Vector2& v);
  const Vector2& anchorMax() const { return anchorMax_; }
  void set_anchorMax(const Vector2& v);
  const Vector2& pivot() const { return pivot_; }
  void set_pivot(const Vector2& v);
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(const Vector2& v);
  const Vector2& sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(const Vector2& v);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  void set_offsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void set_offsetMax(const Vector2& v);
  // Sets anchors, pivot and both offsets at once (one refresh).
  void Set(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot, const Vector2& anchoredPosition,
           const Vector2& sizeDelta);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();

  // This rectangle in its own space (the pivot at the origin).
  Rect rect() const;
  // The parent's rectangle in the parent's space; (0, 0, 0, 0) without a parent RectTransform.
  Rect parentRect() const;
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  void SetInsetFromParentEdge(RectEdge edge, float inset);  // keeps the size

  // Corners bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // The rectangle in world space (screen pixels under an overlay canvas), axis-aligned bounds.
  Rect worldRect() const;

  RectTransform* parentRectTransform() const;
  // Writes the pivot's place into the transform, then does the same for every child.
  void Apply();
  // Bumped whenever rect() may have changed (size, anchors, pivot or the parent's rect).
  unsigned version() const { return version_; }

 private:
  void SyncFromTransform() const;
  void Changed();
  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  mutable Vector2 anchoredPosition_{0.0f};
  Vector2 sizeDelta_{100.0f};
  mutable Vector2 written_{0.0f};
  mutable bool hasWritten_ = false;
  unsigned version_ = 1;
  // Caches: the parent's RectTransform (checked against the current parent transform and its
  // handle), and rect() for the current own and parent versions.
  mutable Ref<RectTransform> parentRect_;
  mutable const Transform* parentFor_ = nullptr;
  mutable Rect rectCache_;
  mutable unsigned rectVersion_ = 0;
  mutable unsigned rectParentVersion_ = 0;
  mutable const RectTransform* rectParent_ = nullptr;
};

// Screen <-> rectangle conversions for overlay canvases (world space is screen pixels).
namespace RectTransformUtility {
// False when the rectangle is degenerate (cannot be inverted).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint);
}  // namespace RectTransformUtility

}  // namespace Engine
