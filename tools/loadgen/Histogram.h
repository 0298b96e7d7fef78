#pragma once
#include <cstdint>
#include <vector>

namespace LoadGen {

// Latency histogram in microseconds: 1 us steps to 2 ms, then 50 us steps to 1 s; fixed size.
class Histogram {
 public:
  Histogram();
  void Add(std::uint64_t micros);
  void Merge(const Histogram& other);
  void Clear();
  std::uint64_t Count() const { return count_; }
  double Percentile(double p) const;  // microseconds

 private:
  std::vector<std::uint32_t> buckets_;
  std::uint64_t count_ = 0;
};

}  // namespace LoadGen
