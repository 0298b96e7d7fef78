#pragma once
// A volume slider of the sound tab. The slider runs in kSteps steps from silent to full; the
// setting it writes is the mixer's level in decibels (0 dB full, -80 dB silent), which reaches the
// mixer's exposed parameter unchanged. Steps keep a drag from saving the settings every frame.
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
  static constexpr int kSteps = 20;

  Engine::Ref<Engine::Slider> slider;
  Channel channel = Channel::Music;

  ~VolumeSlider() override;
  // Level 0 (silent) to 1 (full) and back.
  static float ToDecibels(float level);
  static float ToLevel(float decibels);

  void OnEnable() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSliderChanged(float step);
  void OnSettingsChanged(SaveManagement::GameSettingsController* settings);
  void ShowSaved();
  Engine::Ref<SaveManagement::GameSettingsController> gameSettings;
  bool listening_ = false;
};

}  // namespace UI::Menu
