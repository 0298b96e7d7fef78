#pragma once
#include <array>
#include <cstdint>

#include "service/client/ClientTypes.h"

namespace Service {

// The last few streamed states of one remote object, stamped with the sender's clock, sampled
// a short delay in the past so remote copies move smoothly between datagrams.
class SnapshotBuffer {
 public:
  static constexpr std::size_t kCapacity = 16;

  // senderMs: the sender's clock; localMs: ours at arrival. Older or duplicate stamps are dropped.
  void Push(std::int64_t senderMs, double localMs, const TransformState& state);
  // False when nothing was received yet.
  bool Sample(double localMs, double delayMs, TransformState& out) const;
  std::size_t Count() const { return count_; }
  void Clear() { count_ = 0; }

 private:
  struct Snapshot {
    std::int64_t senderMs = 0;
    TransformState state;
  };
  const Snapshot& At(std::size_t i) const { return items_[(head_ + i) % kCapacity]; }  // 0 = oldest

  std::array<Snapshot, kCapacity> items_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  double offsetMs_ = 0.0;  // estimate of local clock minus sender clock, at the fastest delivery
};

TransformState Interpolate(const TransformState& a, const TransformState& b, float t);

}  // namespace Service
