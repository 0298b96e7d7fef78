#pragma once
// The live 3D picture of a match's winners: posed copies of their characters on stands, seen by
// a camera of its own that renders into a texture shown by a UI image.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/match/GameWin.h"

namespace Engine {
class Camera;
class GameObject;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace Engine
namespace GameWorld::Characters {
class Character;
}

namespace UI::Game {

class WinCrewRenderer : public Engine::Behaviour {
 public:
  ~WinCrewRenderer() override;

  int targetLayer = 13;                             // the layer of the posed copies
  std::vector<Engine::Transform*> targetPositions;  // the stands (configured)
  Engine::Ref<Engine::Camera> renderCamera;         // configured
  std::shared_ptr<Engine::RenderTexture> renderTexture;

  Engine::RawImage* TargetRenderer() const { return targetRenderer.get(); }
  // Makes a texture of the image's size (rounded) with a 24-bit depth buffer, renders into it
  // and shows it in the image; the previous texture is released.
  void SetTargetRenderer(Engine::RawImage* image);

  // Poses the winners: characters with a networked view, in registry order; for crewmates those
  // without the impostor role, for impostors those with it; as many as there are stands.
  void Populate(Gameplay::GameWinType type);
  // The characters posed, in stand order.
  const std::vector<GameWorld::Characters::Character*>& Shown() const { return shown; }

  // A copy of a character's figure: meshes, materials (lit versions of the field-of-view ones)
  // and its animator, on `layer`. Inactive parts are left out.
  static Engine::GameObject* CopyFigure(const Engine::GameObject& figure, Engine::Transform* parent, int layer);

 protected:
  void OnDestroy() override;

 private:
  Engine::Ref<Engine::RawImage> targetRenderer;
  std::vector<GameWorld::Characters::Character*> shown;
};

// Sways and pulses the glow behind the picture, in real time (it keeps moving while paused).
class WinEffectRotation : public Engine::Behaviour {
 public:
  ~WinEffectRotation() override;
  void Update() override;
  // The pose at unscaled time t: z rotation in degrees and uniform scale.
  static float AngleAt(float t);
  static float ScaleAt(float t);
};

}  // namespace UI::Game
