/*
 * Counts latencies in a fixed array of buckets, so adding is constant time and histograms from
 * several threads merge by adding bucket to bucket.
 */
#include "tools/loadgen/Histogram.h"

#include <algorithm>

namespace LoadGen {

namespace {
constexpr std::uint64_t kFine = 2000;
constexpr std::uint64_t kCoarseStep = 50;
constexpr std::uint64_t kMax = 1000000;
// 2000 fine buckets, 19960 coarse ones and a last one for 1 s and above: 21961.
constexpr std::size_t kBuckets = kFine + (kMax - kFine) / kCoarseStep + 1;

std::size_t BucketOf(std::uint64_t us) {
  if (us < kFine) return static_cast<std::size_t>(us);
  return static_cast<std::size_t>(std::min<std::uint64_t>(kFine + (us - kFine) / kCoarseStep, kBuckets - 1));
}

// Returns the bucket's lower edge: 2075 us falls in bucket 2001 and reads back as 2050.
double ValueOf(std::size_t bucket) {
  if (bucket < kFine) return static_cast<double>(bucket);
  return static_cast<double>(kFine + (bucket - kFine) * kCoarseStep);
}
}  // namespace

Histogram::Histogram() : buckets_(kBuckets, 0) {}

void Histogram::Add(std::uint64_t micros) {
  ++buckets_[BucketOf(micros)];
  ++count_;
}

void Histogram::Merge(const Histogram& other) {
  for (std::size_t i = 0; i < kBuckets; ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
}

void Histogram::Clear() {
  std::fill(buckets_.begin(), buckets_.end(), 0);
  count_ = 0;
}

double Histogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  // p is a fraction: 0.5 of 10 samples gives target 5, so the sixth smallest decides.
  const auto target = static_cast<std::uint64_t>(p * static_cast<double>(count_));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBuckets; ++i) {
    seen += buckets_[i];
    if (seen > target) return ValueOf(i);
  }
  return ValueOf(kBuckets - 1);
}

}  // namespace LoadGen
