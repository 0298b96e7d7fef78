#pragma once
// Bound to a button: leaves the current room through the connection controller.
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace UI {

class LeaveGameButton final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  LeaveGameButton();
  ~LeaveGameButton() override;

  void OnClick();
};

}  // namespace UI
