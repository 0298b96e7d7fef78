/*
 * Renders the player's body through a temporary camera into a texture sized to the target image.
 * Enabling the component or a fitting orientation change sets frameCounter to 0 and starts late
 * updates; OnLateUpdate builds the camera, rebuilds it while the image's size changes, then stops
 * itself. Disabling, destruction or an unfitting orientation goes through RemoveCamera, which
 * undoes what CreateIfPossible set up. The camera reference doubles as the flag that a picture
 * exists, so both methods may be called repeatedly.
 */
#include "src/screens/lobby/CustomizeCharacterRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/screens/lobby/CustomizePuzzlePanel.h"
#include "src/ui/ScreenManager.h"

namespace UI::Lobby {

using Packages::UIController::ScreenManager;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableLateUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableLateUpdates;

VELLUMTIDE_LIFETIME_TYPE(CustomizeCharacterRenderer, LifetimeBehaviour);

CustomizeCharacterRenderer::~CustomizeCharacterRenderer() = default;

// A rectangle of 640.9 by 0.4 gives 640 x 1; the lower bound also covers the zero size that
// ImageSize returns without an image.
Engine::Vector2Int CustomizeCharacterRenderer::TextureSize(const Engine::Vector2& imageSize) {
  return Engine::Vector2Int(std::max(1, static_cast<int>(imageSize.x)), std::max(1, static_cast<int>(imageSize.y)));
}

void CustomizeCharacterRenderer::Construct() {
  LifetimeBehaviour::Construct();
  // Looked up once and held, so that RemoveCamera releases the same spectator that
  // CreateIfPossible paused.
  if (spectator.get() == nullptr) spectator.reset(Lifetime::GetCached<Gameplay::Player::Spectator>());
  if (CustomizePuzzlePanel* panel = parentPanel.get())
    orientationToken_ = panel->OrientationChanged.Add([this](CustomizePuzzlePanel* p) { OnOrientationChanged(p); });
}

void CustomizeCharacterRenderer::Destroy() {
  LifetimeBehaviour::Destroy();
  if (CustomizePuzzlePanel* panel = parentPanel.get()) panel->OrientationChanged.Remove(orientationToken_);
  RemoveCamera();
  StopUpdates();
}

void CustomizeCharacterRenderer::OnEnable() {
  LifetimeBehaviour::OnEnable();
  frameCounter = 0;
  StartUpdates();
}

void CustomizeCharacterRenderer::OnDisable() {
  LifetimeBehaviour::OnDisable();
  RemoveCamera();
  StopUpdates();
}

void CustomizeCharacterRenderer::StartUpdates() {
  // Enabling and orientation changes can overlap; the flag keeps each registration matched by one
  // removal.
  if (updating_) return;
  updating_ = true;
  EnableLateUpdates(this);
}

void CustomizeCharacterRenderer::StopUpdates() {
  if (!updating_) return;
  updating_ = false;
  DisableLateUpdates(this);
}

void CustomizeCharacterRenderer::OnOrientationChanged(CustomizePuzzlePanel* panel) {
  const ScreenManager* manager = ScreenManager::Instance();
  const bool fits = manager == nullptr || Packages::UIController::HasCommonOrientation(panel->orientationMask,
                                                                                       manager->screenOrientationMask);
  // The panel raises its event after opening or closing tabs, so the active state read here is
  // already the new one.
  if (gameObject()->activeInHierarchy() && fits) {
    frameCounter = 0;
    StartUpdates();
  } else {
    RemoveCamera();
    StopUpdates();
  }
}

Engine::Vector2 CustomizeCharacterRenderer::ImageSize() const {
  const Engine::RawImage* image = targetRawImage.get();
  if (image == nullptr) return Engine::Vector2(0.0f);
  const Engine::Rect rect = image->rectTransform()->rect();
  return Engine::Vector2(rect.width, rect.height);
}

// Counts frames of steady size. The pass at 0 leaves size as it was, so the next one compares with
// an older value and rebuilds if it differs. After a rebuild at 400x300 the counter is 1; one
// matching frame makes it 2, and the next stops the updates and leaves 3.
void CustomizeCharacterRenderer::OnLateUpdate() {
  const Engine::Vector2 s = ImageSize();
  if (frameCounter == 0) {
    CreateIfPossible();
  } else if (s != size) {
    RemoveCamera();
    CreateIfPossible();
    size = s;
    frameCounter = 1;
    return;
  }
  if (frameCounter == 2) {
    StopUpdates();
    frameCounter = 3;
  } else {
    ++frameCounter;
  }
}

void CustomizeCharacterRenderer::CreateIfPossible() {
  CustomizePuzzlePanel* panel = parentPanel.get();
  Engine::RawImage* image = targetRawImage.get();
  if (panel == nullptr || image == nullptr || !panel->gameObject()->activeInHierarchy()) return;
  // A panel allowed in both orientations fits either; one limited to one fits only that one.
  if (!panel->IsOrientationValid()) return;
  // An existing camera is kept, so a resize has to call RemoveCamera first.
  if (renderCamera.get() != nullptr) return;
  // Layout is settled before measuring, so the texture is not sized from a rectangle that is still
  // out of date.
  if (Engine::Canvas* canvas = image->GetComponentInParent<Engine::Canvas>())
    if (Engine::Canvas* root = canvas->rootCanvas())
      Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Engine::RectTransform::Of(root->gameObject()));
  const Engine::Vector2Int pixels = TextureSize(ImageSize());
  Engine::Debug::Log("Customize picture " + std::to_string(pixels.x) + "x" + std::to_string(pixels.y), this);
  renderTexture = Engine::RenderTexture::Create(pixels.x, pixels.y, 24);

  Engine::Camera* main = Engine::Camera::main();
  Engine::GameObject* cameraObject = Engine::GameObject::Create("CustomizeCamera");
  // Never taken for the main camera.
  cameraObject->set_tag("Untagged");
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  if (main != nullptr) {
    camera->set_fieldOfView(main->fieldOfView());
    camera->set_nearClipPlane(main->nearClipPlane());
    camera->set_farClipPlane(main->farClipPlane());
    camera->set_clearFlags(main->clearFlags());
    camera->set_backgroundColor(main->backgroundColor());
    camera->set_cullingMask(main->cullingMask());
  }
  camera->set_depth(-10.0f);
  renderCamera.reset(camera);
  if (Gameplay::Player::Spectator* s = spectator.get()) s->AddDeactivator(this);
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  if (brain != nullptr && brain->Body() != nullptr) {
    Engine::Transform* body = brain->Body()->transform();
    const Engine::Vector3 at = body->position();
    // With the body at the origin facing (0, 0, 1), the camera stands at (0, 3, 2), in front and
    // above, and looks back down. The position comes first because LookAt turns from where the
    // camera is.
    cameraObject->transform()->set_position(at + body->forward() * 2.0f + Engine::Vector3(0.0f, 3.0f, 0.0f));
    cameraObject->transform()->LookAt(at);
  }
  camera->set_targetTexture(renderTexture);
  image->set_texture(renderTexture);
}

void CustomizeCharacterRenderer::RemoveCamera() {
  Engine::Camera* camera = renderCamera.get();
  if (camera == nullptr) return;
  if (Gameplay::Player::Spectator* s = spectator.get()) s->RemoveDeactivator(this);
  // Switched off before it loses its target, since a camera without a target texture draws to the
  // screen.
  camera->set_enabled(false);
  camera->set_targetTexture(nullptr);
  // The image is cleared only if it still shows this texture, so a picture set by someone else
  // survives.
  if (Engine::RawImage* image = targetRawImage.get(); image != nullptr && image->texture() == renderTexture)
    image->set_texture(nullptr);
  if (renderTexture != nullptr) renderTexture->Release();
  renderTexture.reset();
  Engine::Object::Destroy(camera->gameObject());
  renderCamera.reset();
}

}  // namespace UI::Lobby
