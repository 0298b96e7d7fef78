#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/loadgen/Child.h"
#include "tools/loadgen/Histogram.h"

namespace LoadGen {

struct LoadConfig {
  int rooms = 10;
  int clientsPerRoom = 10;
  double seconds = 3.0;
  double windowSeconds = 0.0;  // 0 = one window
  double streamHz = 15.0;
  double callsPerSecond = 2.0;  // per client
  int threads = 0;              // 0 = by machine
};

struct Window {
  Histogram latency;
  std::uint64_t delivered = 0;
  double serverRssMiB = 0;
};

struct LoadResult {
  int clients = 0;
  int ready = 0;
  double seconds = 0;
  std::uint64_t delivered = 0;  // messages received by clients while measuring
  std::uint64_t sent = 0;
  Histogram latency;  // call send -> delivery at another client, one clock
  std::vector<Window> windows;
  double serverCpuSeconds = 0;
  double serverPeakRssMiB = 0;
};

// Connects the clients to `child`, brings them into their rooms, measures for config.seconds.
LoadResult RunLoad(const LoadConfig& config, Target target, const Child& child);

// Connects `count` clients that only introduce themselves; returns the server's RSS growth per
// client in KiB once all are welcomed.
double IdleClientKiB(const Child& child, int count);

}  // namespace LoadGen
