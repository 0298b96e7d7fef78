#pragma once
// Opens a web address when the button on the same object is clicked.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Packages::UIController {

class ButtonOpenURL final : public Engine::Behaviour {
 public:
  ButtonOpenURL();
  ~ButtonOpenURL() override;

  void OnClick();

  std::string url;
  Engine::Ref<Engine::Button> button;

  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Ref<Engine::Button> bound_;
  std::uint64_t clickToken_ = 0;
};

}  // namespace Packages::UIController
