#pragma once
// Plays a click for the button on the same object through the audio manager.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
class Button;
}  // namespace Engine

namespace SaveManagement {

class ButtonSound final : public Engine::Behaviour {
 public:
  ~ButtonSound() override;

  std::shared_ptr<Engine::AudioClip> audioClip;  // configured
  Engine::Button* Button() const { return button.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Ref<Engine::Button> button;
  std::uint64_t token_ = 0;
};

}  // namespace SaveManagement
