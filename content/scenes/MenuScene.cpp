/*
 * Sets up the menu scene: the shared light, then a camera tagged as the main one, pulled back to z
 * = -10 and clearing to a dark blue, and last the menu screens that are shown in front of it.
 */
#include "content/menu/FrontDoor.h"
#include "content/scenes/MatchScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Content {

// The main menu: a camera behind the menu's screens (content/menu).
void BuildMenuScene() {
  SetSceneLighting();
  Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
  cameraObject->set_tag("MainCamera");
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
  camera->set_backgroundColor(Engine::Color(0.04f, 0.05f, 0.10f, 1.0f));
  cameraObject->transform()->set_position(Engine::Vector3(0.0f, 0.0f, -10.0f));
  BuildMenuScreens();
}

}  // namespace Content
