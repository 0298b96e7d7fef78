#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
inline bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (set & flag) != CollisionFlags::None;
}

// A kinematic capsule mover. Move sweeps the capsule through the world, slides along what it
// touches, and moves the transform. Trigger colliders are never obstacles; the layer collision
// matrix decides which layers are. The capsule stands upright along the object's Y axis.
class CharacterController final : public Collider {
 public:
  CharacterController();

  // Moves by `motion` (world space). Returns what the capsule touched on the way.
  CollisionFlags Move(const Vector3& motion);

  bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  // Displacement of the last Move divided by the frame time it ran in (zero for a zero frame).
  Vector3 velocity() const { return velocity_; }

  const Vector3& center() const { return center_; }
  void set_center(const Vector3& value);
  float radius() const { return radius_; }
  void set_radius(float value);
  float height() const { return height_; }
  void set_height(float value);
  // Steepest slope (degrees) walked on; steeper ones act as walls.
  float slopeLimit() const { return slopeLimit_; }
  void set_slopeLimit(float degrees);
  // Tallest ledge climbed without jumping (onto walkable ground only).
  float stepOffset() const { return stepOffset_; }
  void set_stepOffset(float value);
  // Gap kept between the capsule and obstacles.
  float skinWidth() const { return skinWidth_; }
  void set_skinWidth(float value);
  // Moves shorter than this are skipped.
  float minMoveDistance() const { return minMoveDistance_; }
  void set_minMoveDistance(float value);

 private:
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_{0.0f};
};

}  // namespace Engine
