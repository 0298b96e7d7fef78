#pragma once
#include <memory>
#include <string>

#include "service/server/ServerSnapshot.h"

namespace prometheus {
class Registry;
}

namespace Service::Admin {

// The server's figures as Prometheus metrics. Update() folds in a newer snapshot (counters grow by
// what changed since the last one); Text() is the exposition format.
class Metrics {
 public:
  Metrics();
  ~Metrics();
  void Update(const ServerSnapshot& snapshot);
  std::string Text() const;

 private:
  struct Families;
  std::shared_ptr<prometheus::Registry> registry_;
  std::unique_ptr<Families> f_;
  ServerStats last_;
};

}  // namespace Service::Admin
