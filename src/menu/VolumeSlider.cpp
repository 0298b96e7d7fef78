/*
 * Converts between a slider of kSteps whole steps and a volume setting held in decibels.
 * Initialize subscribes to both sides: a drag goes through OnSliderChanged into the settings, and
 * a Changed event comes back through ShowSaved. ShowSaved moves the slider without notifying it,
 * so the two directions do not feed each other.
 */
#include "src/menu/VolumeSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Slider.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/settings/GameSettingsController.h"

namespace UI::Menu {

using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(VolumeSlider, LifetimeBehaviour);

VolumeSlider::~VolumeSlider() = default;

float VolumeSlider::ToDecibels(float level) {
  if (!(level > 0.0f)) return kSilentDb;
  // Step 10 of 20 is level 0.5, which gives about -6.02 dB; levels below 0.0001 are held at
  // kSilentDb.
  return std::clamp(20.0f * std::log10(std::min(level, 1.0f)), kSilentDb, 0.0f);
}

float VolumeSlider::ToLevel(float decibels) {
  if (!(decibels > kSilentDb)) return 0.0f;  // also NaN
  return std::clamp(std::pow(10.0f, std::min(decibels, 0.0f) / 20.0f), 0.0f, 1.0f);
}

void VolumeSlider::Initialize() {
  LifetimeBehaviour::Initialize();
  gameSettings = GameSettingsController::Instance();
  if (Engine::Slider* s = slider.get()) {
    s->set_minValue(0.0f);
    s->set_maxValue(static_cast<float>(kSteps));
    s->set_wholeNumbers(true);
    // Added after the range is set, so a value clamped by the new range does not reach the
    // settings.
    s->onValueChanged.Add(this, &VolumeSlider::OnSliderChanged);
  }
  if (gameSettings != nullptr) {
    gameSettings->Changed.Add(this, &VolumeSlider::OnSettingsChanged);
    listening_ = true;
  }
  ShowSaved();
}

void VolumeSlider::Dispose() {
  LifetimeBehaviour::Dispose();
  if (Engine::Slider* s = slider.get()) s->onValueChanged.Remove(this, &VolumeSlider::OnSliderChanged);
  if (listening_ && gameSettings != nullptr) gameSettings->Changed.Remove(this, &VolumeSlider::OnSettingsChanged);
  listening_ = false;
  gameSettings = nullptr;
}

void VolumeSlider::OnEnable() {
  ShowSaved();
}

void VolumeSlider::ShowSaved() {
  Engine::Slider* s = slider.get();
  if (s == nullptr || gameSettings == nullptr) return;
  const float db = channel == Channel::Music ? gameSettings->MusicVolume() : gameSettings->SfxVolume();
  // Rounding absorbs the float error of the decibel conversion: -6.02 dB comes back as nearly 0.5,
  // which lands on step 10.
  s->SetValueWithoutNotify(std::round(ToLevel(db) * static_cast<float>(kSteps)));
}

void VolumeSlider::OnSliderChanged(float step) {
  if (gameSettings == nullptr) return;
  const float db = ToDecibels(step / static_cast<float>(kSteps));
  if (channel == Channel::Music) {
    gameSettings->SetMusicVolume(db);
  } else {
    gameSettings->SetSfxVolume(db);
  }
}

void VolumeSlider::OnSettingsChanged(GameSettingsController*) {
  ShowSaved();
}

}  // namespace UI::Menu
