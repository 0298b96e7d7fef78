#pragma once
// Reporting a body. Every character gets one when roles are assigned; the local character's
// watches the bodies in its view and drives the HUD's report button.
#include <string>

#include "src/characters/CharacterAbility.h"

namespace GameWorld::Characters {

class ReportAbility : public CharacterAbility {
 public:
  ~ReportAbility() override;

  // The HUD button this ability enables (the virtual button of the same name).
  std::string inputName = "Report";
  // The longest report distance in world units; the vision radius may shorten it.
  float maxReportRadius = 10.0f;
};

}  // namespace GameWorld::Characters
