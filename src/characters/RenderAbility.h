#pragma once
// How a character looks: its colour, which model variant is shown (normal, impostor, ghost), and
// whether another player's body is drawn only inside the local field of view.
#include <memory>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/math/Color.h"
#include "src/characters/CharacterAbility.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Engine {
class Animator;
class Camera;
class GameObject;
class Material;
class MeshRenderer;
}  // namespace Engine
namespace Gameplay::Player {
class Spectator;
}

namespace GameWorld::Characters {

class RenderAbility : public CharacterAbility,
                      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Player::Spectator> {
 public:
  // A named group of model objects shown or hidden together.
  struct View {
    std::vector<Engine::Ref<Engine::GameObject>> objects;
  };

  ~RenderAbility() override;

  // Configured on the template.
  Engine::Ref<Engine::MeshRenderer> noStensilBody;
  std::shared_ptr<Engine::Material> stencilMaterial;
  std::shared_ptr<Engine::Material> stencilGlass;
  Engine::Ref<Engine::Animator> animator;  // its object is the model hidden and shown
  View simple;
  View imposter;
  View ghost;
  Engine::Ref<Engine::MeshRenderer> body;
  Engine::Ref<Engine::MeshRenderer> glass;
  Engine::Ref<Engine::MeshRenderer> ghostBody;
  // Further renderers painted with the body's material (the backpack).
  std::vector<Engine::Ref<Engine::MeshRenderer>> bodyParts;

  Engine::Color currentColor = Engine::Color::white;
  Engine::Ref<Engine::Camera> ghostCamera;

  View* CurrentView() const { return currentView; }
  // Nothing when `view` is already shown; otherwise hides the current view and shows `view`.
  void SelectView(View* view);
  void SetupColor(const Engine::Color& color);
  // The coloured body material as last painted (what a dead body wears).
  const std::shared_ptr<Engine::Material>& BodyMaterial() const { return bodyMaterial; }

  // Switch the model object off / on (vents).
  void Hide();
  void Show();

  void OnInitialized(Gameplay::Player::Spectator* spectator) override;
  void OnDisposed(Gameplay::Player::Spectator* spectator) override;

 protected:
  void Construct() override;

 private:
  View* currentView = nullptr;
  std::shared_ptr<Engine::Material> bodyMaterial;
  // The template's materials: every colouring copies from these, so painting twice never
  // stacks a stencil shader on an already switched copy.
  std::shared_ptr<Engine::Material> bodySource;
  std::shared_ptr<Engine::Material> glassSource;
  std::shared_ptr<Engine::Material> ghostSource;
};

}  // namespace GameWorld::Characters
