#pragma once
// Optional animators a panel waits for while it is revealed or hidden.
#include <functional>

namespace Packages::UIController {

class IRevealAnimator {
 public:
  virtual ~IRevealAnimator() = default;
  // Starts revealing; calls back (with itself) once done.
  virtual void Reveal(std::function<void(IRevealAnimator*)> callback) = 0;
};

class IHideAnimator {
 public:
  virtual ~IHideAnimator() = default;
  virtual void Hide(std::function<void(IHideAnimator*)> callback) = 0;
};

}  // namespace Packages::UIController
