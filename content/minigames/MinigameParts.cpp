/*
 * Assembles the pieces that minigame templates are made of. Block builds on Piece and Flat, while
 * PanelCamera and CloseButton extend or forward to the shared puzzle scene helpers. Objects made
 * here go on the puzzle layer, which is also the layer the camera's raycaster listens to, so a
 * widget needs both that layer and a collider to hear the pointer. A template places its root
 * first, adds its parts in the root's local space and finishes with StandardAbilities, which also
 * links the completion notification.
 */
#include "content/minigames/MinigameParts.h"

#include "content/minigames/PuzzleSceneParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleStandardAbilities.h"

namespace Content::MinigameParts {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using GameWorld::Puzzles::kPuzzleLayer;

// Each call makes a new material. To let several pieces share one, keep the returned pointer and
// pass it to each of them.
std::shared_ptr<Engine::Material> Flat(const Color& colour) {
  auto material = Engine::Material::Create("Lit/Flat");
  material->set_color(colour);
  return material;
}

// Unlit, so the colour shows the same whatever the lighting does.
std::shared_ptr<Engine::Material> Glow(const Color& colour) {
  auto material = Engine::Material::Create("Unlit/Color");
  material->set_color(colour);
  return material;
}

// Adds no collider, so a piece is only scenery until Collide is called on it.
GameObject* Piece(Engine::Transform* parent, const std::string& name, std::shared_ptr<Engine::Mesh> mesh,
                  const Vector3& at, std::shared_ptr<Engine::Material> material) {
  GameObject* object = GameObject::Create(name, parent);
  object->set_layer(kPuzzleLayer);
  object->transform()->set_localPosition(at);
  object->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  object->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(std::move(material));
  return object;
}

GameObject* Block(Engine::Transform* parent, const std::string& name, const Vector3& size, const Vector3& at,
                  const Color& colour) {
  return Piece(parent, name, Engine::Models::Box(size), at, Flat(colour));
}

GameObject* Node(Engine::Transform* parent, const std::string& name, const Vector3& at) {
  GameObject* object = GameObject::Create(name, parent);
  object->set_layer(kPuzzleLayer);
  object->transform()->set_localPosition(at);
  return object;
}

// The size is not taken from the mesh; a caller who resizes a piece has to change both.
void Collide(GameObject* object, const Vector3& size) {
  object->AddComponent<Engine::BoxCollider>()->set_size(size);
}

void PlaceRoot(GameObject& root, const std::string& name) {
  root.set_name(name);
  root.set_layer(kPuzzleLayer);
  // This is a world position, while parts are placed locally, so they follow the root down to this
  // depth.
  root.transform()->set_position(Vector3(0.0f, GameWorld::Puzzles::kPuzzleDepth, 0.0f));
}

Engine::Camera* PanelCamera(Engine::Transform* root, const Vector2& panel) {
  // Callers pass the backdrop's size plus 0.4 each way, which is the outer size of the frame: a
  // 5.0 panel asks for 5.4.
  Engine::Camera* camera = PuzzleCamera(root, panel.x, panel.y);
  // The 3D buttons hear the pointer through this camera, on the minigame layer only.
  camera->gameObject()->AddComponent<Engine::PhysicsRaycaster>()->eventMask = GameWorld::Puzzles::kPuzzleMask;
  return camera;
}

Engine::Button* CloseButton(GameObject& root) {
  return PuzzleCloseButton(root);
}

void Backdrop(Engine::Transform* root, const Vector2& size, float z) {
  // At the default z of 0.45 the panel fills 0.35 to 0.55 and the frame behind it 0.55 to 0.65, so
  // they touch without overlapping. Parts placed deeper than 0.35 sink into the panel.
  Block(root, "Panel", Vector3(size.x, size.y, 0.2f), Vector3(0.0f, 0.0f, z), Color(0.18f, 0.20f, 0.25f, 1.0f));
  Block(root, "Frame", Vector3(size.x + 0.4f, size.y + 0.4f, 0.1f), Vector3(0.0f, 0.0f, z + 0.15f),
        Color(0.45f, 0.48f, 0.55f, 1.0f));
}

void StandardAbilities(GameObject& root) {
  using namespace GameWorld::Puzzles;
  Engine::Transform* at = root.transform();
  Node(at, "Close", Vector3(0.0f))->AddComponent<CloseUIPuzzle>()->closeButton = CloseButton(root);
  Node(at, "HideHud", Vector3(0.0f))->AddComponent<HideGameUIAbility>();
  // The check ability stores a bare address. That holds because CompletedNotification returns a
  // static object, not a temporary one.
  Node(at, "Check", Vector3(0.0f))->AddComponent<PuzzleCheckAbility>()->puzzleComleteNotification =
      &CompletedNotification();
}

namespace {

GameWorld::Puzzles::NotificationInfo* BuildNotification(GameObject& root) {
  root.set_name("CompletedNotification");
  auto* rect = Engine::RectTransform::Of(&root);
  rect->set_anchorMin(Vector2(0.5f, 1.0f));
  rect->set_anchorMax(Vector2(0.5f, 1.0f));
  // With anchor and pivot both at the top centre, -150 is the gap between the parent's top edge
  // and the box, which therefore covers 150 to 290 below it.
  rect->set_pivot(Vector2(0.5f, 1.0f));
  rect->set_anchoredPosition(Vector2(0.0f, -150.0f));
  rect->set_sizeDelta(Vector2(560.0f, 140.0f));
  auto* back = root.AddComponent<Engine::Image>();
  back->set_color(Color(0.06f, 0.08f, 0.10f, 0.88f));
  // The back and both texts ignore the pointer, so the notification does not block controls
  // beneath it.
  back->raycastTarget = false;
  Engine::Text* title =
      Engine::DefaultControls::CreateText(root.transform(), "Title", "", 40, Color(1.0f, 1.0f, 1.0f, 1.0f));
  auto* titleRect = Engine::RectTransform::Of(title->gameObject());
  titleRect->set_sizeDelta(Vector2(540.0f, 60.0f));
  // The centres at 28 and -30 lie 58 apart; half the heights, 30 and 25, add up to 55, so the two
  // lines stay clear of each other.
  titleRect->set_anchoredPosition(Vector2(0.0f, 28.0f));
  title->raycastTarget = false;
  Engine::Text* description =
      Engine::DefaultControls::CreateText(root.transform(), "Description", "", 34, Color(0.35f, 0.9f, 0.4f, 1.0f));
  auto* descriptionRect = Engine::RectTransform::Of(description->gameObject());
  descriptionRect->set_sizeDelta(Vector2(540.0f, 50.0f));
  descriptionRect->set_anchoredPosition(Vector2(0.0f, -30.0f));
  description->raycastTarget = false;
  // Both texts start empty; this component is the handle through which they can be filled in.
  auto* info = root.AddComponent<GameWorld::Puzzles::NotificationInfo>();
  info->title = title;
  info->description = description;
  return info;
}

}  // namespace

// Returned as the base type, so users of the template do not depend on what it builds.
const Engine::TemplateBase& CompletedNotification() {
  static const Engine::Template<GameWorld::Puzzles::NotificationInfo> notification("CompletedNotification",
                                                                                   BuildNotification);
  return notification;
}

}  // namespace Content::MinigameParts
