#pragma once
// Routes one pointer to UI graphics and, through world raycasters, to 3D objects. Each frame
// (before Update) it hit-tests the UI top-most first; only when no UI graphic that blocks
// raycasts is under the pointer are the world raycasters asked, nearest hit first. Then it sends
// enter/exit, down/up/click, begin-drag/drag/end-drag/drop and scroll, and keeps the selection.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace Engine {

class IPointerSource;
class ITextInputSource;
class IWorldRaycaster;

class EventSystem final : public Behaviour {
 public:
  static constexpr int kMaxWorldRaycasters = 16;

  // The first enabled event system (null when none).
  static EventSystem* current();
  // The frame's pass: the current event system processes input (after a layout refresh); without
  // one, only the layout refresh runs.
  static void ProcessCurrent();

  int pixelDragThreshold = 10;
  float doubleClickTime = 0.3f;

  // Sources; null restores the engine-input defaults.
  void set_pointerSource(IPointerSource* source) { pointer_ = source; }
  IPointerSource* pointerSource() const;
  void set_textInputSource(ITextInputSource* source) { text_ = source; }
  ITextInputSource* textInputSource() const;

  // World raycasters (the physics raycaster adds itself); bounded.
  static bool AddWorldRaycaster(IWorldRaycaster* raycaster);
  static void RemoveWorldRaycaster(IWorldRaycaster* raycaster);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // True while the pointer is over a UI graphic that blocks raycasts.
  bool IsPointerOverGameObject() const { return overUI_; }
  const PointerEventData& pointerEventData() const { return data_; }

  // One pass of input handling (the engine calls it once per frame).
  void Process();
  // UI hits under a point, front to back (UISystem::Refresh must have run).
  static void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& results);

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  void Raycast(const Vector2& point, RaycastResult& out);
  void HandleEnterExit(GameObject* newTarget);
  void ProcessPress(GameObject* over);
  void ProcessRelease(GameObject* over);
  void ProcessDrag();

  IPointerSource* pointer_ = nullptr;
  ITextInputSource* text_ = nullptr;
  PointerEventData data_;
  Ref<GameObject> selected_;
  std::vector<Ref<GameObject>> hovered_;
  bool wasPressed_ = false;
  bool overUI_ = false;
  bool hadPosition_ = false;
};

}  // namespace Engine

#include "engine/ui/ExecuteEvents.h"
