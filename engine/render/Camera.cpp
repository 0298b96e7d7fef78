/*
 * Turns a camera's pose and settings into view and projection matrices, and uses them to convert
 * points and rays between world, viewport and screen space. The matrices and the pixel rectangle
 * are worked out on each call from the current fields, transform and target size, so no cached
 * copy needs refreshing. Enabled cameras also sit in a shared list that main() searches; each one
 * remembers its index there, and Unregister keeps those indices correct.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

Camera::Camera() = default;
Camera::~Camera() {
  // The list holds raw pointers, so a camera still listed at destruction must be taken out. If it
  // was already disabled, the index is -1 and this does nothing.
  Unregister();
}

void Camera::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  // Prevents a second entry, which would leave a dangling pointer after Unregister removed only
  // one.
  if (registryIndex_ >= 0) return;
  registryIndex_ = static_cast<int>(Registry().size());
  // A camera that is disabled and enabled again goes to the end, so it can lose its place as
  // main() to another tagged camera.
  Registry().push_back(this);
}

void Camera::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  Unregister();
}

void Camera::Unregister() {
  auto& r = Registry();
  if (registryIndex_ < 0 || registryIndex_ >= static_cast<int>(r.size())) return;
  // Keep creation order (render order ties and Camera.main depend on it).
  r.erase(r.begin() + registryIndex_);
  // Cameras behind the removed one move down a place: taking out index 1 of three moves the last
  // from 2 to 1, and its stored index must follow.
  for (std::size_t i = static_cast<std::size_t>(registryIndex_); i < r.size(); ++i)
    r[i]->registryIndex_ = static_cast<int>(i);
  registryIndex_ = -1;
}

Camera* Camera::main() {
  for (Camera* c : Registry())
    if (c->gameObject() != nullptr && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
  return Registry();
}

void Camera::set_fieldOfView(float degrees) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    Debug::LogError("Camera.fieldOfView must be in (0, 180)", this);
    return;
  }
  fov_ = degrees;
}

void Camera::TargetSize(int& width, int& height) const {
  if (target_) {
    width = target_->width();
    height = target_->height();
  } else {
    width = Screen::width();
    height = Screen::height();
  }
}

Rect Camera::pixelRect() const {
  int w = 0, h = 0;
  TargetSize(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Clamps the edges, not the size, so a rectangle partly off the target is cut. With x -0.5 and
  // width 1 on an 800-pixel target, it covers pixels 0 to 400.
  const float x0 = glm::clamp(rect_.x, 0.0f, 1.0f) * fw, y0 = glm::clamp(rect_.y, 0.0f, 1.0f) * fh;
  const float x1 = glm::clamp(rect_.x + rect_.width, 0.0f, 1.0f) * fw;
  const float y1 = glm::clamp(rect_.y + rect_.height, 0.0f, 1.0f) * fh;
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

int Camera::pixelWidth() const {
  return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
  return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  const Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  if (t == nullptr) return Matrix4x4(1.0f);
  // Scale never reaches the view: the camera's pose only.
  return Mat::Inverse(Mat::TRS(t->position(), t->rotation(), Vector3(1.0f)));
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Mat::Inverse(worldToCameraMatrix());
}

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  // A perspective projection needs a near distance above zero, so zero or negative values become
  // 0.00001. The same limit applies to orthographic cameras.
  const float n = near_ > 1e-5f ? near_ : 1e-5f;
  const float f = far_ > n + 1e-5f ? far_ : n + 1e-5f;
  if (ortho_) {
    // Both are half extents: size 5 with aspect 1.6 shows an area 16 units wide and 10 high.
    const float h = orthoSize_, w = orthoSize_ * a;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(fov_), a, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w 0; the tiny substitute avoids dividing by zero.
  const float w = clip.w != 0.0f ? clip.w : 1e-20f;
  // Maps -1..1 to 0..1. z is the view depth, not the clip depth, so the result can go straight
  // back into ViewportToWorldPoint. A negative z means the point is behind the camera.
  return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  const Rect r = pixelRect();
  return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  const Rect r = pixelRect();
  // An empty pixel rectangle gives 0 on that axis instead of a division by zero.
  return Vector3(r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  // Unproject onto the near and far planes, then walk to the requested view depth.
  const Matrix4x4 inv = Mat::Inverse(viewProjectionMatrix());
  const Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
  const Vector3 pn = Mat::MultiplyPoint(inv, Vector3(ndc, -1.0f));
  const Vector3 pf = Mat::MultiplyPoint(inv, Vector3(ndc, 1.0f));
  const Matrix4x4 view = worldToCameraMatrix();
  // Measures the depths of the two unprojected points, so any limits projectionMatrix put on near
  // and far are already included.
  const float zn = Mat::MultiplyPoint3x4(view, pn).z, zf = Mat::MultiplyPoint3x4(view, pf).z;
  // View depth changes evenly along the line, so a plain ratio works: with near 1, far 101 and a
  // requested depth of 26, t is 0.25. Depths outside the clip range extrapolate.
  const float t = zf != zn ? (v.z - zn) / (zf - zn) : 0.0f;
  return pn + (pf - pn) * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  const Matrix4x4 inv = Mat::Inverse(viewProjectionMatrix());
  const Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
  const Vector3 pn = Mat::MultiplyPoint(inv, Vector3(ndc, -1.0f));
  const Vector3 pf = Mat::MultiplyPoint(inv, Vector3(ndc, 1.0f));
  // The two points share the same viewport position, so the line between them follows the view
  // through it: spreading out in perspective, parallel in orthographic mode.
  return Ray(pn, pf - pn);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace Engine
