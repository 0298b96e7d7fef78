#pragma once
// A camera. View space is the engine's own: X right, Y up, +Z forward (left-handed), so
// worldToCameraMatrix is the inverse of the camera's unscaled pose. projectionMatrix maps
// that space to OpenGL clip space (depth -1 at near, +1 at far). Screen points are pixels
// with the origin at the bottom-left of the camera's target; viewport points are 0..1.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace Engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();  // enabled cameras in an active hierarchy
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  float fieldOfView() const { return fov_; }  // vertical, degrees
  void set_fieldOfView(float degrees);
  bool orthographic() const { return ortho_; }
  void set_orthographic(bool v) { ortho_ = v; }
  float orthographicSize() const { return orthoSize_; }  // half the view height in world units
  void set_orthographicSize(float v) { orthoSize_ = v; }
  float nearClipPlane() const { return near_; }
  void set_nearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void set_farClipPlane(float v) { far_ = v; }
  float depth() const { return depth_; }  // lower renders first
  void set_depth(float v) { depth_ = v; }
  CameraClearFlags clearFlags() const { return clear_; }
  void set_clearFlags(CameraClearFlags f) { clear_ = f; }
  const Color& backgroundColor() const { return background_; }
  void set_backgroundColor(const Color& c) { background_ = c; }
  int cullingMask() const { return cullingMask_; }  // bit per layer
  void set_cullingMask(int mask) { cullingMask_ = mask; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void set_targetTexture(std::shared_ptr<RenderTexture> rt) { target_ = std::move(rt); }
  // Normalised viewport rectangle on the target.
  const Rect& rect() const { return rect_; }
  void set_rect(const Rect& r) { rect_ = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the pixel rect, unless set explicitly.
  float aspect() const;
  void set_aspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0.0f; }

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // x, y in pixels; z = distance in front of the camera along its forward axis.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // z = distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // Starts on the near plane and runs away from the camera.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // Size of the target in pixels: the render texture, or the screen.
  void TargetSize(int& width, int& height) const;

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  void Unregister();
  float fov_ = 60.0f;
  bool ortho_ = false;
  float orthoSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  float aspectOverride_ = 0.0f;
  CameraClearFlags clear_ = CameraClearFlags::SolidColor;
  Color background_{0.19f, 0.3f, 0.47f, 1.0f};
  int cullingMask_ = -1;
  std::shared_ptr<RenderTexture> target_;
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  int registryIndex_ = -1;
};

}  // namespace Engine
