#pragma once
// The live picture of the player's own character on the customisation screen: a temporary copy
// of the main camera renders the character into a texture shown by an image. The camera is
// rebuilt until the image's size has held for two frames, removed when the screen goes or its
// orientation stops fitting, and pauses the spectator's own camera control while it exists.
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace Engine
namespace Gameplay::Player {
class Spectator;
}

namespace UI::Lobby {

class CustomizePuzzlePanel;

class CustomizeCharacterRenderer final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                                         public Vellumtide::TimeManagement::ILateUpdatable {
 public:
  ~CustomizeCharacterRenderer() override;
  using Engine::Object::GetInstanceID;

  // Configuration.
  Engine::Ref<CustomizePuzzlePanel> parentPanel;
  Engine::Ref<Engine::RawImage> targetRawImage;

  Engine::Camera* RenderCamera() const { return renderCamera.get(); }
  const std::shared_ptr<Engine::RenderTexture>& RenderTexture() const { return renderTexture; }
  int FrameCounter() const { return frameCounter; }
  bool Updating() const { return updating_; }

  void OnLateUpdate() override;

  // The texture size for an image rectangle: each side truncated to whole pixels (at least 1).
  static Engine::Vector2Int TextureSize(const Engine::Vector2& imageSize);

 protected:
  void Construct() override;
  void Destroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnOrientationChanged(CustomizePuzzlePanel* panel);
  void CreateIfPossible();
  void RemoveCamera();
  void StartUpdates();
  void StopUpdates();
  Engine::Vector2 ImageSize() const;

  std::shared_ptr<Engine::RenderTexture> renderTexture;
  Engine::Ref<Engine::Camera> renderCamera;
  Engine::Ref<Gameplay::Player::Spectator> spectator;
  int frameCounter = 0;
  Engine::Vector2 size{0.0f};
  bool updating_ = false;
  std::uint64_t orientationToken_ = 0;
};

}  // namespace UI::Lobby
