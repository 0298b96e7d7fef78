/*
 * Turns a time into a pose, either from keyframed curves or through a stored function. A clip
 * sorts each curve's keys as it is added, and Evaluate depends on that order for its binary
 * search. Sample then resolves each curve's path through the context's BoneLookup and writes one
 * property per curve. WrapTime is separate: sampling does not wrap time itself.
 */
#include "engine/anim/Motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

Vector3 TransformCurve::Evaluate(float time) const {
  if (keys.empty()) return Vector3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than time. With time strictly between the end keys, both that key
  // and the one before it exist. Keys at 0 and 2 sampled at 0.5 give u = 0.25.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

void AnimationClip::AddCurve(TransformCurve curve) {
  if (keyCount_ + curve.keys.size() > kMaxKeys) {
    Debug::LogError("AnimationClip: too many keyframes; curve ignored");
    return;
  }
  // Stable, so keys sharing a time keep their given order. Inside a curve such a pair acts as a
  // step, and at that exact time the later one is used.
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keyCount_ += curve.keys.size();
  if (!curve.keys.empty()) length_ = std::max(length_, curve.keys.back().time);
  curves_.push_back(std::move(curve));
}

void AnimationClip::Sample(const SampleContext& context) const {
  if (context.bones == nullptr) return;
  for (const TransformCurve& c : curves_) {
    Transform* t = context.bones->Bone(c.path);
    // A missing bone skips this curve alone; the rest of the pose is still written.
    if (t == nullptr || c.keys.empty()) continue;
    const Vector3 v = c.Evaluate(context.time);
    switch (c.property) {
      case CurveProperty::LocalPosition:
        t->set_localPosition(v);
        break;
      case CurveProperty::LocalEulerAngles:
        t->set_localEulerAngles(v);
        break;
      case CurveProperty::LocalScale:
        t->set_localScale(v);
        break;
    }
  }
}

ProceduralClip::ProceduralClip(std::string clipName, float seconds, WrapMode wrap, Sampler sampler)
    : length_(seconds > 0.0f ? seconds : 0.0f), sampler_(std::move(sampler)) {
  name = std::move(clipName);
  wrapMode = wrap;
}

float WrapTime(WrapMode mode, float time, float length) {
  // Also guards the divisions below against a zero length.
  if (length <= 0.0f) return 0.0f;
  switch (mode) {
    case WrapMode::Loop:
      // floor rounds down, so negative times wrap forwards too: -0.5 in a length of 2 gives 1.5.
      return time - std::floor(time / length) * length;
    case WrapMode::PingPong: {
      const float span = 2.0f * length;
      const float t = time - std::floor(time / span) * span;
      // The second half of the double span runs backwards: with length 2, time 3 gives 4 - 3 = 1.
      return t <= length ? t : span - t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return std::clamp(time, 0.0f, length);
  }
  return time;
}

}  // namespace Engine
