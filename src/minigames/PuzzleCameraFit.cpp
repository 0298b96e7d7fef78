/*
 * Turns a panel's size and distance into a vertical field of view and applies it to a camera.
 * Start finds the camera and fits once; Update then refits only when the aspect changes.
 */
#include "src/minigames/PuzzleCameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace GameWorld::Puzzles {

namespace {

constexpr float kDegrees = 57.29578f;

}  // namespace

PuzzleCameraFit::~PuzzleCameraFit() = default;

float PuzzleCameraFit::FieldOfViewFor(float width, float height, float distance, float minimum, float aspect) {
  if (aspect <= 0.0f || distance <= 0.0f) return minimum;
  const float up = 2.0f * std::atan(height * 0.5f / distance) * kDegrees;
  // Dividing by the aspect turns the width into the height that would show it. With the default
  // panel at aspect 1 this gives about 47.5 degrees against 32.7 for the height, so the width
  // decides.
  const float across = 2.0f * std::atan(width * 0.5f / distance / aspect) * kDegrees;
  return std::clamp(std::max({minimum, up, across}), 1.0f, 170.0f);
}

void PuzzleCameraFit::Start() {
  if (!camera) camera = GetComponent<Engine::Camera>();
  Update();
}

void PuzzleCameraFit::Update() {
  if (!camera) return;
  const float aspect = camera->aspect();
  // The initial -1 matches no real aspect, so the first check fits. Changing only the panel's size
  // or distance later does not trigger a refit.
  if (aspect == fittedAspect) return;
  fittedAspect = aspect;
  camera->set_fieldOfView(FieldOfViewFor(width, height, distance, minimumFieldOfView, aspect));
}

}  // namespace GameWorld::Puzzles
