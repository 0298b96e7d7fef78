#pragma once
// What an animation state plays: keyframed transform curves or a procedural function.
// Both sample a pose onto the transforms below a root at a time in seconds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace Engine {

class Animator;

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// Resolves transform paths below a root; players cache what they found.
class BoneLookup {
 public:
  virtual ~BoneLookup() = default;
  virtual Transform* Bone(const std::string& path) = 0;  // "" is the root itself
};

struct SampleContext {
  BoneLookup* bones = nullptr;
  float time = 0.0f;                   // seconds into the motion
  const Animator* animator = nullptr;  // null when played by the legacy Animation
};

class Motion {
 public:
  virtual ~Motion() = default;
  virtual float length() const = 0;
  virtual void Sample(const SampleContext& context) const = 0;
  WrapMode wrapMode = WrapMode::Once;
  std::string name;
};

enum class CurveProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct Keyframe {
  float time = 0.0f;
  Vector3 value{0.0f};
};

// Linear keyframes of one transform property; the path names the transform below the root.
struct TransformCurve {
  std::string path;
  CurveProperty property = CurveProperty::LocalPosition;
  std::vector<Keyframe> keys;  // sorted by time
  Vector3 Evaluate(float time) const;
};

class AnimationClip final : public Motion {
 public:
  static constexpr std::size_t kMaxKeys = 4096;
  // Adds a curve (keys sorted here); curves beyond the bound are refused and logged.
  void AddCurve(TransformCurve curve);
  const std::vector<TransformCurve>& curves() const { return curves_; }
  float length() const override { return length_; }
  void Sample(const SampleContext& context) const override;

 private:
  std::vector<TransformCurve> curves_;
  float length_ = 0.0f;
  std::size_t keyCount_ = 0;
};

// A motion computed by a function: walk bobs, lunges and lids that follow animator parameters.
class ProceduralClip final : public Motion {
 public:
  using Sampler = std::function<void(const SampleContext&)>;
  ProceduralClip(std::string clipName, float seconds, WrapMode wrap, Sampler sampler);
  float length() const override { return length_; }
  void Sample(const SampleContext& context) const override {
    if (sampler_) sampler_(context);
  }

 private:
  float length_;
  Sampler sampler_;
};

// Time inside a motion of the given length under its wrap mode.
float WrapTime(WrapMode mode, float time, float length);

}  // namespace Engine
