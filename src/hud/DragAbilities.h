#pragma once
// Elements a finger moves (minigame parts): DragAbility follows the pointer, RotateAroundAbility
// circles a pivot at its starting distance and always faces outward.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/ui/EventData.h"
#include "src/hud/UICharacter.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Gameplay::UI {

class DragAbility : public UIAbility,
                    public Engine::IBeginDragHandler,
                    public Engine::IDragHandler,
                    public Engine::IEndDragHandler {
 public:
  ~DragAbility() override;

  // Optional: drags in the plane of the parent canvas as this camera sees it.
  Engine::Ref<Engine::Camera> camera;  // another object: a handle, it may go first
  Engine::Event<> DragEnded;

  // Whether its graphic takes pointer hits.
  bool interactable() const;
  void set_interactable(bool value);

  void OnBeginDrag(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnEndDrag(Engine::PointerEventData& eventData) override;

 private:
  void MoveTo(const Engine::Vector2& screenPoint);
};

class RotateAroundAbility : public UIAbility,
                            public Engine::IBeginDragHandler,
                            public Engine::IDragHandler,
                            public Engine::IEndDragHandler {
 public:
  ~RotateAroundAbility() override;

  Engine::Ref<Engine::Transform> pivot;  // configured; another object, so a handle
  Engine::Vector3 originPos{0.0f};
  Engine::Quaternion originAngles{1.0f, 0.0f, 0.0f, 0.0f};
  Engine::Event<> DragEnded;
  Engine::Vector2 delta{0.0f};

  bool interactable() const;
  void set_interactable(bool value);

  void OnBeginDrag(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnEndDrag(Engine::PointerEventData& eventData) override;

 protected:
  void OnActivated() override;
};

}  // namespace Gameplay::UI
