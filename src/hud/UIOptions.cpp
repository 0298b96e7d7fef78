/*
 * Gives a button ability's owner access to an image's fill and to a text, through components that
 * look on their own object when no target was configured. Activating or deactivating either one
 * only logs an exception.
 */
#include "src/hud/UIOptions.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::UI {

using Vellumtide::UnitFramework::AbilityOption;

VELLUMTIDE_LIFETIME_TYPE(FillAmountOption, AbilityOption<ButtonAbility>);
VELLUMTIDE_LIFETIME_TYPE(TextOption, AbilityOption<ButtonAbility>);

namespace {
void NotImplemented(const Engine::Object* context) {
  // Logged rather than thrown, so the caller carries on after a wrong activation.
  Engine::Debug::LogException(std::logic_error("not implemented"), context);
}
}  // namespace

FillAmountOption::~FillAmountOption() = default;

void FillAmountOption::Construct() {
  AbilityOption::Construct();
  if (image == nullptr) image = GetComponent<Engine::Image>();
}

float FillAmountOption::fillAmount() const {
  // Without an image the fill reads 0 and the setter does nothing, so owners need no null check of
  // their own.
  return image != nullptr ? image->fillAmount() : 0.0f;
}

void FillAmountOption::set_fillAmount(float value) {
  if (image != nullptr) image->set_fillAmount(value);
}

void FillAmountOption::OnActivate() {
  NotImplemented(this);
}
void FillAmountOption::OnDeactivate() {
  NotImplemented(this);
}

TextOption::~TextOption() = default;

void TextOption::Construct() {
  AbilityOption::Construct();
  if (text == nullptr) text = GetComponent<Engine::Text>();
}

void TextOption::OnActivate() {
  NotImplemented(this);
}
void TextOption::OnDeactivate() {
  NotImplemented(this);
}

}  // namespace Gameplay::UI
