#pragma once
// Containers a UI ability carries below it and its owners fetch with GetOption<...>(): the fill
// image of a cooldown and a text. They are never activated; doing so is a programming error.
#include <string>
#include "engine/core/Ref.h"

#include "src/framework/units/AbilityOption.h"
#include "src/hud/ButtonAbility.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Gameplay::UI {

class FillAmountOption : public Vellumtide::UnitFramework::AbilityOption<ButtonAbility> {
 public:
  ~FillAmountOption() override;

  Engine::Ref<Engine::Image> image;  // the image on its object if unset

  // 0..1 (the image clamps).
  float fillAmount() const;
  void set_fillAmount(float value);

  void OnActivate() override;
  void OnDeactivate() override;

 protected:
  void Construct() override;
};

class TextOption : public Vellumtide::UnitFramework::AbilityOption<ButtonAbility> {
 public:
  ~TextOption() override;

  Engine::Ref<Engine::Text> text;  // the text on its object if unset

  void OnActivate() override;
  void OnDeactivate() override;

 protected:
  void Construct() override;
};

}  // namespace Gameplay::UI
