#pragma once
// A button made of a 3D object with a collider, pressed through the engine's pointer events (a
// PhysicsRaycaster on the minigame's camera routes them to the collider). A click is a press and
// a release that both land on it; leaving it cancels the click.
#include <memory>
#include "engine/core/Ref.h"

#include "engine/core/Event.h"
#include "engine/ui/EventData.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine

namespace GameWorld::Physic::UI {

class PhysicButton : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler,
                     public Engine::IPointerEnterHandler,
                     public Engine::IPointerExitHandler {
 public:
  ~PhysicButton() override;

  // The renderer that shows the state; the renderer on the same object when left unset.
  Engine::Ref<Engine::Renderer> targetGrapthic;
  bool useMaterials = true;  // off when the minigame colours the button itself
  std::shared_ptr<Engine::Material> normalMaterial, hoverMaterial, pressMaterial, disableMaterial;
  Engine::Event<> onClick;
  bool isHolding = false;  // a press began here and has not left

  bool interactable() const { return _interactable; }
  // A change shows the normal or the disabled material whatever useMaterials says.
  void set_interactable(bool value);

  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnPointerEnter(Engine::PointerEventData& eventData) override;
  void OnPointerExit(Engine::PointerEventData& eventData) override;

 protected:
  void Construct() override;

 private:
  void Show(const std::shared_ptr<Engine::Material>& material);
  bool _interactable = true;
};

}  // namespace GameWorld::Physic::UI
