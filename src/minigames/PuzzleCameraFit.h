#pragma once
// Keeps a minigame's panel whole on any screen shape: the camera's vertical field of view widens
// until a panel of the given size, at the given distance, fits both across and up; it never
// narrows below the configured view. Checked every frame; the view changes only with the shape.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace GameWorld::Puzzles {

class PuzzleCameraFit final : public Engine::Behaviour {
 public:
  ~PuzzleCameraFit() override;

  Engine::Ref<Engine::Camera> camera;  // configured (on this object when left empty)
  float width = 6.6f;                  // the panel, metres
  float height = 4.4f;
  float distance = 7.5f;             // from the camera to the panel
  float minimumFieldOfView = 40.0f;  // degrees, vertical

  // The vertical field of view that shows a panel at an aspect (width / height).
  static float FieldOfViewFor(float width, float height, float distance, float minimum, float aspect);

  void Start() override;
  void Update() override;

 private:
  float fittedAspect = -1.0f;
};

}  // namespace GameWorld::Puzzles
