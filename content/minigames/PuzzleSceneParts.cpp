/*
 * Builds the two parts that a minigame scene needs around its panel: a camera that draws over the
 * game and a close button on a screen canvas. Both hang under the minigame's root, so they belong
 * to its tree. The camera comes with a fit component that holds the panel size, while the button
 * is returned without a click handler, which is left to the caller.
 */
#include "content/minigames/PuzzleSceneParts.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/RectTransform.h"
#include "src/minigames/PuzzleCameraFit.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Content {

Engine::Camera* PuzzleCamera(Engine::Transform* root, float panelWidth, float panelHeight) {
  Engine::GameObject* object = Engine::GameObject::Create("Camera", root);
  object->set_layer(GameWorld::Puzzles::kPuzzleLayer);
  object->transform()->set_localPosition(Engine::Vector3(0.0f, 0.0f, -7.0f));
  auto* camera = object->AddComponent<Engine::Camera>();
  camera->set_fieldOfView(40.0f);
  // With the camera at z -7, the clip planes take in z from -6.7 to 13 around the minigame's
  // origin.
  camera->set_nearClipPlane(0.3f);
  camera->set_farClipPlane(20.0f);
  camera->set_depth(50.0f);
  // Colour is kept, so the game drawn earlier stays visible around the panel, while fresh depth
  // stops it from hiding the panel.
  camera->set_clearFlags(Engine::CameraClearFlags::Depth);
  camera->set_cullingMask(GameWorld::Puzzles::kPuzzleMask);
  auto* fit = object->AddComponent<GameWorld::Puzzles::PuzzleCameraFit>();
  fit->camera = camera;
  fit->width = panelWidth + 0.4f;  // a little margin around the frame
  fit->height = panelHeight + 0.4f;
  return camera;
}

Engine::Button* PuzzleCloseButton(Engine::GameObject& root) {
  Engine::Canvas* canvas =
      Engine::DefaultControls::CreateCanvas("CloseCanvas", Engine::Vector2(1920.0f, 1080.0f), 0.5f, 20);
  canvas->transform()->SetParent(root.transform(), false);
  Engine::Button* button =
      Engine::DefaultControls::CreateButton(canvas->transform(), "X", Engine::Vector2(110.0f, 110.0f));
  auto* rect = Engine::RectTransform::Of(button->gameObject());
  // Both anchors on the top-right corner pin the button there at any screen size; the negative
  // offset moves it inwards.
  rect->set_anchorMin(Engine::Vector2(1.0f, 1.0f));
  rect->set_anchorMax(Engine::Vector2(1.0f, 1.0f));
  rect->set_anchoredPosition(Engine::Vector2(-90.0f, -90.0f));
  return button;
}

}  // namespace Content
