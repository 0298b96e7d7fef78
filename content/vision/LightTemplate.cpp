/*
 * Assembles the local character's light under a given root: an ability on the root, a child that
 * carries the field-of-view mesh, and a child with a large dark plane for what lies outside it.
 * The ability is handed references to both children, and the two share one height and one darkness
 * colour so that they read as a single surface. The template wraps this builder for use with
 * AddAbility.
 */
#include "content/vision/LightTemplate.h"

#include "content/characters/CharacterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/vision/FieldOfView3D.h"
#include "src/vision/LightAbility.h"

namespace GameWorld::Vision {
namespace {

// The darkness of the fan's rim and of everything outside it are one colour, so the edge is seamless.
const Engine::Color kDarkness(0.02f, 0.02f, 0.06f, 0.85f);
// Side length of the dark plane, far beyond the initial view radius of 6.
constexpr float kShadowSize = 400.0f;
// Walls and furniture stand on the default layer.
constexpr int kObstacleMask = 1 << 0;

LightAbility* BuildLight(Engine::GameObject& root) {
  auto* light = root.AddComponent<LightAbility>();
  // The ability and the fan's view and fade radii start from one constant; change them together.
  light->_radius = kInitialRadius;

  Engine::GameObject* view = Engine::GameObject::Create("FieldOfView", root.transform());
  view->transform()->set_localPosition(Engine::Vector3(0.0f, kViewHeight, 0.0f));
  auto* filter = view->AddComponent<Engine::MeshFilter>();
  view->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(Engine::Material::Create("Vision/FieldOfView"));
  auto* fov = view->AddComponent<FieldOfView3D>();
  fov->viewRadius = kInitialRadius;
  fov->FadeOffRadius = kInitialRadius;
  // A full circle: the character sees all round, whichever way it faces.
  fov->viewAngle = 360.0f;
  fov->meshResolution = 0.5f;
  fov->edgeResolveIterations = 4;
  fov->edgeDstThreshold = 0.5f;
  fov->obstacleMask = kObstacleMask;
  // Masks hold one bit per layer, so the layer number is shifted into place, as for the obstacles.
  fov->targetMask = 1 << GameWorld::Characters::kCharacterLayer;
  fov->FadeOffColor = kDarkness;
  fov->viewMeshFilter = filter;
  light->stencilLight = fov;

  Engine::GameObject* shadow = Engine::GameObject::Create("StencilShadow", root.transform());
  shadow->transform()->set_localPosition(Engine::Vector3(0.0f, kViewHeight, 0.0f));
  shadow->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::Plane(kShadowSize, kShadowSize));
  auto darkness = Engine::Material::Create("Vision/Darkness");
  // The material is created per light, so tinting it doesn't affect another light.
  darkness->set_color(kDarkness);
  shadow->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(darkness);
  light->stencilShadow = shadow;
  return light;
}

}  // namespace

const Engine::Template<LightAbility>& LightAbilityTemplate() {
  // Constructed on the first call and shared by later ones.
  static const Engine::Template<LightAbility> lightTemplate("LightAbility", &BuildLight);
  return lightTemplate;
}

}  // namespace GameWorld::Vision
