#pragma once
// Marks a member who was in the match that just ended and has not chosen to play again.
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Gameplay {

class PlayerAfterGameEndTag final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~PlayerAfterGameEndTag() override;

 protected:
  // Ready-player views recount when a tag goes.
  void Destroy() override;
};

}  // namespace Gameplay
