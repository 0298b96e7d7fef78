#include "service/client/Interpolation.h"

#include <algorithm>
#include <cmath>

namespace Service {

void SnapshotBuffer::Push(std::int64_t senderMs, double localMs, const TransformState& state) {
  const double sample = localMs - static_cast<double>(senderMs);
  if (count_ == 0) {
    offsetMs_ = sample;
  } else {
    if (senderMs <= At(count_ - 1).senderMs) return;
    // The fastest delivery is the best estimate of the clock offset; creep up slowly so a clock
    // that drifts, or a path that got slower for good, is followed.
    offsetMs_ = sample < offsetMs_ ? sample : offsetMs_ + (sample - offsetMs_) * 0.02;
  }
  if (count_ == kCapacity) {
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  items_[(head_ + count_) % kCapacity] = Snapshot{senderMs, state};
  ++count_;
}

TransformState Interpolate(const TransformState& a, const TransformState& b, float t) {
  TransformState out = b;
  auto lerp = [t](float x, float y) { return x + (y - x) * t; };
  out.position = {lerp(a.position.x, b.position.x), lerp(a.position.y, b.position.y), lerp(a.position.z, b.position.z)};
  // Normalised lerp along the shorter arc: close enough to a slerp for 66 ms steps.
  const float dot = a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y + a.rotation.z * b.rotation.z +
                    a.rotation.w * b.rotation.w;
  const float sign = dot < 0 ? -1.0f : 1.0f;
  Quat q{lerp(a.rotation.x, sign * b.rotation.x), lerp(a.rotation.y, sign * b.rotation.y),
         lerp(a.rotation.z, sign * b.rotation.z), lerp(a.rotation.w, sign * b.rotation.w)};
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len > 1e-6f) q = {q.x / len, q.y / len, q.z / len, q.w / len};
  out.rotation = q;
  const std::size_t n = std::min(a.animCount, b.animCount);
  for (std::size_t i = 0; i < n; ++i) out.anim[i] = lerp(a.anim[i], b.anim[i]);
  return out;
}

bool SnapshotBuffer::Sample(double localMs, double delayMs, TransformState& out) const {
  if (count_ == 0) return false;
  const double renderMs = localMs - offsetMs_ - delayMs;  // on the sender's clock
  if (count_ == 1 || renderMs <= static_cast<double>(At(0).senderMs)) {
    out = At(0).state;
    return true;
  }
  for (std::size_t i = 1; i < count_; ++i) {
    const Snapshot& b = At(i);
    if (renderMs <= static_cast<double>(b.senderMs)) {
      const Snapshot& a = At(i - 1);
      const double span = static_cast<double>(b.senderMs - a.senderMs);
      const float t = span > 0 ? static_cast<float>((renderMs - static_cast<double>(a.senderMs)) / span) : 1.0f;
      out = Interpolate(a.state, b.state, std::clamp(t, 0.0f, 1.0f));
      return true;
    }
  }
  out = At(count_ - 1).state;  // no extrapolation past the newest state
  return true;
}

}  // namespace Service
