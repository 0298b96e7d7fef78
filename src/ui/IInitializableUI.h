#pragma once
// Components the UI state controller makes ready before any of its panels is shown.
namespace Packages::UIController {

class IInitializableUI {
 public:
  virtual ~IInitializableUI() = default;
  virtual void Initialize() = 0;
};

}  // namespace Packages::UIController
