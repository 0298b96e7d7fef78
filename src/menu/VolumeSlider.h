#pragma once
// A volume slider of the sound tab. The slider runs from silent (0) to full (1); the setting it
// writes is the mixer's level in decibels (0 dB full, -80 dB silent), which reaches the mixer's
// exposed parameter unchanged.
#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Slider;
}
namespace SaveManagement {
class GameSettingsController;
}

namespace UI::Menu {

class VolumeSlider final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  enum class Channel { Music, Effects };
  static constexpr float kSilentDb = -80.0f;

  Engine::Ref<Engine::Slider> slider;
  Channel channel = Channel::Music;

  ~VolumeSlider() override;
  static float ToDecibels(float level);
  static float ToLevel(float decibels);

  void OnEnable() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSliderChanged(float level);
  void OnSettingsChanged(SaveManagement::GameSettingsController* settings);
  void ShowSaved();
  SaveManagement::GameSettingsController* gameSettings = nullptr;
  bool listening_ = false;
};

}  // namespace UI::Menu
