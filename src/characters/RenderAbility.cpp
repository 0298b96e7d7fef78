/*
 * Paints a character and switches its model variants. Construct remembers the template materials
 * and shows the simple view; SetupColor then builds fresh copies from those materials, so
 * Construct must have run first. Other players' characters additionally get the stencil shaders.
 * The spectator's arrival and departure set and clear the ghost camera, which comes from the
 * spectator's camera rig.
 */
#include "src/characters/RenderAbility.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Characters {

using Gameplay::Player::Spectator;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;

VELLUMTIDE_LIFETIME_TYPE(RenderAbility, CharacterAbility, ILifetimePerceiver<Spectator>);

namespace {
// Drawn after the opaque world, once the field of view has written the stencil.
constexpr int kStencilQueue = 3000;

std::shared_ptr<Engine::Material> SourceOf(const Engine::MeshRenderer* renderer) {
  return renderer != nullptr ? renderer->sharedMaterialPtr() : nullptr;
}
}  // namespace

RenderAbility::~RenderAbility() = default;

void RenderAbility::Construct() {
  CharacterAbility::Construct();
  bodySource = SourceOf(body.get());
  glassSource = SourceOf(glass.get());
  ghostSource = SourceOf(ghostBody.get());
  bodyMaterial = bodySource;
  // No view is current yet, so this shows the simple objects and hides nothing: objects of the
  // other views keep the state they had.
  SelectView(&simple);
}

// Hiding comes before showing, so an object listed in both views ends up active. A null view hides
// the current one and leaves nothing selected.
void RenderAbility::SelectView(View* view) {
  if (view == currentView) return;
  if (currentView != nullptr) {
    for (const Engine::Ref<Engine::GameObject>& object : currentView->objects) {
      if (object != nullptr) object->SetActive(false);
    }
  }
  if (view != nullptr) {
    for (const Engine::Ref<Engine::GameObject>& object : view->objects) {
      if (object != nullptr) object->SetActive(true);
    }
  }
  currentView = view;
}

void RenderAbility::SetupColor(const Engine::Color& color) {
  currentColor = color;
  if (body != nullptr && bodySource != nullptr) {
    auto coloured = Engine::Material::Create(*bodySource);
    coloured->set_color(color);
    body->set_material(coloured);
    for (const Engine::Ref<Engine::MeshRenderer>& part : bodyParts) {
      // The further parts are given one material together instead of a copy each.
      if (part != nullptr) part->set_sharedMaterial(coloured);
    }
  }
  Character* owner = Unit();
  // The local player's own character skips this block and keeps the ordinary shader.
  if (owner != nullptr && !owner->IsMine()) {
    // Other players' bodies and visors show only where the local player can see; the second
    // body keeps the ordinary shader for the cameras that see everything.
    if (noStensilBody != nullptr && body != nullptr) {
      // Must be copied before the shader switch below, or the second body would take over the
      // stencil shader too.
      noStensilBody->set_material(Engine::Material::Create(*body->sharedMaterial()));
    }
    if (body != nullptr && stencilMaterial != nullptr) {
      Engine::Material* material = body->sharedMaterial();
      // Swapping the shader on the coloured material, rather than replacing the material, keeps
      // the colour just set.
      material->set_shader(stencilMaterial->shader());
      material->set_renderQueue(kStencilQueue);
    }
    if (glass != nullptr && glassSource != nullptr && stencilGlass != nullptr) {
      // The visor starts from its own template material and is not tinted with the player's
      // colour.
      auto visor = Engine::Material::Create(*glassSource);
      visor->set_shader(stencilGlass->shader());
      visor->set_renderQueue(kStencilQueue);
      glass->set_material(visor);
    }
  }
  if (ghostBody != nullptr && ghostSource != nullptr) {
    auto ghostMaterial = Engine::Material::Create(*ghostSource);
    // The ghost's colour goes into a named shader property instead of the material's main colour.
    ghostMaterial->SetColor("_Color1", color);
    ghostBody->set_material(ghostMaterial);
  }
  // Read last, so for another player's character it is the material after the stencil switch.
  if (body != nullptr) bodyMaterial = body->sharedMaterialPtr();
}

// Leaves currentView alone, so Show brings back the same variant.
void RenderAbility::Hide() {
  if (animator != nullptr) animator->gameObject()->SetActive(false);
}

void RenderAbility::Show() {
  if (animator != nullptr) animator->gameObject()->SetActive(true);
}

void RenderAbility::OnInitialized(Spectator* spectator) {
  if (auto* rig = spectator->GetAbility<Gameplay::Player::OperatorAbility>()) ghostCamera = rig->secondCamera;
}

void RenderAbility::OnDisposed(Spectator* spectator) {
  auto* rig = spectator->GetAbility<Gameplay::Player::OperatorAbility>();
  // Cleared only if it is still this spectator's camera; one taken from another spectator stays.
  if (rig != nullptr && rig->secondCamera == ghostCamera) ghostCamera = nullptr;
}

}  // namespace GameWorld::Characters
