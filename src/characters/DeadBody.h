#pragma once
// What a kill leaves where the victim fell. Every registered body is reportable; the start of
// every meeting removes them all.
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace GameWorld::Characters {

class DeadBody final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~DeadBody() override;
  // The actor number of the victim (-1 when unknown).
  int victimActor = -1;

  // Destroys every registered body (a meeting opens).
  static void RemoveAll();
};

}  // namespace GameWorld::Characters
